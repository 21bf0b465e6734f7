/*
 * Parses the request side for the test server: parse_request_head splits a head into a
 * RequestRecord, whose header lookups are ASCII case-insensitive, and the other functions read
 * that record (keep-alive, body length, Range) or turn a parsed range into concrete bytes of a
 * body. Nothing here throws; malformed input becomes nothing.
 */
#include "support/http_test_request.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace qvn::test {
namespace {

std::string_view trim(std::string_view text) {
    const auto not_blank = [](char c) { return c != ' ' && c != '\t'; };
    while (!text.empty() && !not_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && !not_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Only decimal digits filling the whole text are accepted; an empty text, a sign, trailing
// characters or a value beyond 64 bits give nothing.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view first_line(std::string_view head) {
    return head.substr(0, head.find("\r\n"));
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // The four-iterator std::equal is false for texts of different lengths; only ASCII letters
    // fold, so other bytes must match exactly.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

std::optional<std::string> find_header(const std::vector<Header>& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equals_ignoring_case(key, name)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> RequestRecord::header(std::string_view name) const {
    return find_header(headers, name);
}

std::string_view request_version(std::string_view head) {
    const std::string_view line = first_line(head);
    const auto space = line.rfind(' ');
    return space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
}

// "GET /a?b=1 HTTP/1.1" gives method GET, target /a?b=1 and path /a; a line with a single space
// has no separate target, so equal first and last spaces reject it.
std::optional<RequestRecord> parse_request_head(std::string_view head) {
    const std::string_view line = first_line(head);
    const auto first_space = line.find(' ');
    const auto last_space = line.rfind(' ');
    if (first_space == std::string_view::npos || first_space == last_space) return std::nullopt;
    if (!request_version(head).starts_with("HTTP/1.")) return std::nullopt;

    RequestRecord request;
    request.method = line.substr(0, first_space);
    request.target = line.substr(first_space + 1, last_space - first_space - 1);
    request.path = request.target.substr(0, request.target.find('?'));
    if (request.method.empty() || request.target.empty()) return std::nullopt;

    // Header lines start after the request line and its CRLF; min keeps a head made only of a
    // request line within range.
    std::string_view rest = head.substr(std::min(head.size(), line.size() + 2));
    while (!rest.empty()) {
        const auto end = rest.find("\r\n");
        const std::string_view header_line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const auto colon = header_line.find(':');
        // A header line without a colon, an empty line included, or with an empty name rejects the
        // whole head, so the head must not carry its closing blank line.
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        request.headers.emplace_back(std::string(header_line.substr(0, colon)),
                                     std::string(trim(header_line.substr(colon + 1))));
    }
    return request;
}

// "Connection: close" ends any version; HTTP/1.0 keeps the connection only when it asks for
// keep-alive, while other versions keep it unless told to close.
bool wants_keep_alive(const RequestRecord& request, std::string_view version) {
    const auto connection = request.header("Connection");
    if (connection && equals_ignoring_case(*connection, "close")) return false;
    if (version == "HTTP/1.0") return connection && equals_ignoring_case(*connection, "keep-alive");
    return true;
}

std::optional<std::uint64_t> request_body_length(const RequestRecord& request) {
    const auto length = request.header("Content-Length");
    // No header means no body, so 0; a header that is not a number gives nothing.
    if (!length) return 0;
    return parse_number(*length);
}

std::optional<RangeRequest> parse_range(std::string_view value) {
    value = trim(value);
    constexpr std::string_view unit = "bytes=";
    if (!value.starts_with(unit)) return std::nullopt;
    value.remove_prefix(unit.size());
    const auto dash = value.find('-');
    // A comma means several ranges, which are not served, so the header is treated as absent.
    if (dash == std::string_view::npos || value.find(',') != std::string_view::npos) return std::nullopt;
    const std::string_view first_text = trim(value.substr(0, dash));
    const std::string_view last_text = trim(value.substr(dash + 1));

    RangeRequest range;
    // Suffix form "bytes=-500": only `last` is set, and it holds the suffix length.
    if (first_text.empty()) {
        range.last = parse_number(last_text);
        if (!range.last) return std::nullopt;
        return range;
    }
    range.first = parse_number(first_text);
    if (!range.first) return std::nullopt;
    if (!last_text.empty()) {
        range.last = parse_number(last_text);
        // "bytes=500-100" is rejected because its end comes before its start.
        if (!range.last || *range.last < *range.first) return std::nullopt;
    }
    return range;
}

std::optional<ByteSpan> resolve_range(const RangeRequest& range, std::uint64_t total) {
    if (total == 0) return std::nullopt;
    if (!range.first) {
        // A zero suffix asks for no bytes; otherwise, for a total of 1000, a suffix of 300 gives
        // 700..999 and a suffix of 5000 is clamped by min to 0..999.
        if (*range.last == 0) return std::nullopt;
        return ByteSpan{total - std::min(total, *range.last), total - 1};
    }
    // A start at or past the end cannot be served; an open or too large end is cut to total - 1,
    // so "bytes=900-" and "bytes=900-5000" both give 900..999.
    if (*range.first >= total) return std::nullopt;
    return ByteSpan{*range.first, std::min(range.last.value_or(total - 1), total - 1)};
}

std::string_view reason_phrase(int status) {
    static constexpr std::pair<int, std::string_view> phrases[] = {
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {206, "Partial Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {410, "Gone"},
        {416, "Range Not Satisfiable"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    // A linear search of the table; codes not listed get "Unknown".
    for (const auto& [code, phrase] : phrases) {
        if (code == status) return phrase;
    }
    return "Unknown";
}

}  // namespace qvn::test
