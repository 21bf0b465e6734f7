/*
 * Parses Content-Disposition and Content-Range values. A disposition is split into parameters at
 * semicolons outside quotes, and each part is keyed by its lower-cased name: a non-empty
 * "filename*" returns at once, while each "filename" overwrites the one before. A range is cut at
 * "-" and "/" into start, last byte and total, each read by parse_unsigned, and contradicts_itself
 * checks them against each other.
 */
#include "engine/download/content_headers.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include "model/text/percent_decode.hpp"
#include "model/text/utf8.hpp"

namespace qvn {
namespace {

std::string_view trim(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Removes every quote at each end, paired or not, so ""a" gives a.
std::string_view trim_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Splits at ";" outside double quotes; inside them a backslash makes the next character literal.
std::vector<std::string> split_parameters(std::string_view value) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Quotes stay in the part for trim_quotes to strip; an escaped character is kept without
        // its backslash, so a quoted a\"b gives a"b.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            parts.back().push_back(value[++i]);
        } else if (c == '"') {
            quoted = !quoted;
            parts.back().push_back(c);
        } else if (c == ';' && !quoted) {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

std::string decode_extended_value(std::string_view value) {
    std::string charset = "utf-8";
    std::string_view encoded = value;
    const auto first = value.find('\'');
    // Both apostrophes must be there; otherwise the whole value is percent-decoded as UTF-8. For
    // utf-8''a%20b.txt the name is a b.txt.
    const auto second = first == std::string_view::npos ? first : value.find('\'', first + 1);
    if (second != std::string_view::npos) {
        charset = ascii_lower(value.substr(0, first));
        encoded = value.substr(second + 1);
    }
    const std::string bytes = percent_decode(encoded);
    // The charset was lower-cased, so ISO-8859-1 matches; any other charset goes through
    // utf8::make_valid.
    if (charset == "latin1" || charset == "iso-8859-1") return utf8::from_latin1(bytes);
    return utf8::make_valid(bytes);
}

// A decimal unsigned 64-bit number with an optional "+"; nothing on any other text or overflow.
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
    // from_chars takes no sign, so one leading + is removed here; a lone + then fails as empty,
    // and a value above 2^64-1 fails as out of range.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

std::optional<std::string> parse_content_disposition(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string plain;
    for (const std::string& part : split_parameters(*value)) {
        const auto equals = part.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = ascii_lower(trim(std::string_view(part).substr(0, equals)));
        const std::string_view raw = trim(std::string_view(part).substr(equals + 1));
        if (key == "filename") {
            std::string name(trim_quotes(raw));
            // Percent-decoded only when the result is valid UTF-8; otherwise the name is kept as
            // sent.
            if (name.find('%') != std::string::npos) {
                std::string decoded = percent_decode(name);
                if (utf8::is_valid(decoded)) name = std::move(decoded);
            }
            plain = std::move(name);
        } else if (key == "filename*") {
            std::string name = decode_extended_value(trim_quotes(raw));
            // An empty decoded filename* is skipped, so a later one or the plain name can still
            // win.
            if (!name.empty()) return name;
        }
    }
    if (plain.empty()) return std::nullopt;
    return plain;
}

std::optional<ContentRange> parse_content_range(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string_view text = trim(*value);
    // Text of just "bytes" passes this test but fails at the slash below.
    if (text.size() <= 4 || !text.starts_with("bytes")) return std::nullopt;
    text = trim(text.substr(5));
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto dash = text.substr(0, slash).find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto start = parse_unsigned(trim(text.substr(0, dash)));
    if (!start) return std::nullopt;
    return ContentRange{*start, parse_unsigned(trim(text.substr(slash + 1))),
                        parse_unsigned(trim(text.substr(dash + 1, slash - dash - 1)))};
}

// Last 99 with total 1000 is consistent; last 1000 with total 1000 contradicts, since the last
// byte's index must be below the total.
bool contradicts_itself(const ContentRange& range) {
    if (!range.last) return false;
    return *range.last < range.start || (range.total && *range.last >= *range.total);
}

}  // namespace qvn
