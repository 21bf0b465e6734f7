#include "engine/http/url_parts.hpp"

#include <curl/curl.h>

#include <memory>

#include "engine/http/curl_global.hpp"
#include "engine/http/header_map.hpp"

namespace qvn {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string get_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return {};
    std::string result(text);
    curl_free(text);
    return result;
}

bool needs_encoding(unsigned char byte) {
    return byte <= 0x20 || byte >= 0x7F || byte == '"' || byte == '<' || byte == '>';
}

// Writes an address the way browsers send it: surrounding blanks and controls dropped, tabs and
// line breaks removed, and blanks, controls, quotes, angle brackets and bytes beyond ASCII after the
// host percent-encoded, so that the request line stays one well-formed line.
std::string normalize_address(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    const auto authority = text.find("://");
    const auto target = text.find_first_of("/?#", authority == std::string_view::npos ? 0 : authority + 3);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t' || byte == '\n' || byte == '\r') continue;
        if (target != std::string_view::npos && i >= target && needs_encoding(byte)) {
            constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view text) {
    ensure_curl_initialized();
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string owned = normalize_address(text);
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.url = get_part(url.get(), CURLUPART_URL);
    parts.scheme = get_part(url.get(), CURLUPART_SCHEME);
    parts.host = get_part(url.get(), CURLUPART_HOST);
    parts.port = get_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.path = get_part(url.get(), CURLUPART_PATH);
    return parts;
}

bool is_fetchable_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

bool same_host_and_port(const UrlParts& a, const UrlParts& b) {
    return ascii_iequals(a.host, b.host) && a.port == b.port;
}

}  // namespace qvn
