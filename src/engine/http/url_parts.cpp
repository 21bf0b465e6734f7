#include "engine/http/url_parts.hpp"

#include <curl/curl.h>
#include <idn2.h>

#include <algorithm>
#include <cstdint>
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

bool is_scheme_char(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The length of the scheme before its ":", or 0 when the text does not begin with one.
std::size_t scheme_length(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && is_scheme_char(text[length], length == 0)) ++length;
    return length > 0 && length < text.size() && text[length] == ':' ? length : 0;
}

bool is_special_scheme(std::string_view scheme) {
    return ascii_iequals(scheme, "http") || ascii_iequals(scheme, "https");
}

// Writes an address or reference the way browsers send it: surrounding blanks and controls
// dropped, tabs and line breaks removed, blanks, controls, quotes, angle brackets and bytes beyond
// ASCII after the host percent-encoded, so that the request line stays one well-formed line. In
// an http or https address (or a reference resolved against one) "\" before the query is "/".
std::string normalize_address(std::string_view raw, bool special_base) {
    while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
    while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
    std::string text;
    text.reserve(raw.size());
    for (const char c : raw) {
        if (c != '\t' && c != '\n' && c != '\r') text.push_back(c);
    }

    const std::size_t scheme = scheme_length(text);
    const bool special = scheme > 0 ? is_special_scheme(std::string_view(text).substr(0, scheme)) : special_base;
    const std::string_view separators = special ? "/?#\\" : "/?#";
    std::size_t target = scheme > 0 ? scheme + 1 : 0;
    const std::string_view after_scheme = std::string_view(text).substr(target);
    if (after_scheme.starts_with("//") || (special && (after_scheme.starts_with("\\\\") ||
                                                       after_scheme.starts_with("/\\") ||
                                                       after_scheme.starts_with("\\/")))) {
        target = text.find_first_of(separators, target + 2);
        if (target == std::string::npos) target = text.size();
    }

    std::string out;
    out.reserve(text.size());
    bool in_path = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '?' || byte == '#') in_path = false;
        if (special && byte == '\\' && (i < target || in_path)) byte = '/';
        if (i >= target && needs_encoding(byte)) {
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

// An international host name in its ASCII (punycode) form, mapped to lower case the way browsers
// do (UTS #46); nothing when it is not a valid name. libidn2 is asked directly rather than through
// libcurl, which reads the name in the process's locale.
std::optional<std::string> ascii_host_name(const std::string& host) {
    for (const int flags : {IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL, static_cast<int>(IDN2_TRANSITIONAL)}) {
        char* ascii = nullptr;
        if (idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(host.c_str()),
                           reinterpret_cast<std::uint8_t**>(&ascii), flags) == IDN2_OK) {
            std::string converted(ascii);
            idn2_free(ascii);
            return converted;
        }
    }
    return std::nullopt;
}

// The host as a URL parser holds it: international names in their ASCII form, and lower case.
std::string normalized_host(CURLU* url) {
    std::string host = get_part(url, CURLUPART_HOST);
    const bool international = std::any_of(host.begin(), host.end(), [](char c) { return (c & 0x80) != 0; });
    if (international) {
        if (auto ascii = ascii_host_name(host)) host = std::move(*ascii);
    }
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return host;
}

using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// A handle holding the absolute address `text`; nothing when it is not one.
UrlHandle parsed_handle(std::string_view text) {
    ensure_curl_initialized();
    UrlHandle url(curl_url());
    if (!url) return nullptr;
    const std::string owned = normalize_address(text, false);
    if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return nullptr;
    return url;
}

// Reads the parts of a parsed handle.
UrlParts parts_of(CURLU* url) {
    UrlParts parts;
    parts.url = get_part(url, CURLUPART_URL);
    parts.scheme = get_part(url, CURLUPART_SCHEME);
    parts.host = normalized_host(url);
    parts.port = get_part(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.path = get_part(url, CURLUPART_PATH);
    return parts;
}

}  // namespace

std::optional<UrlParts> parse_url(std::string_view text) {
    const UrlHandle url = parsed_handle(text);
    if (!url) return std::nullopt;
    return parts_of(url.get());
}

std::optional<UrlParts> resolve_url(std::string_view base, std::string_view reference) {
    const UrlHandle url = parsed_handle(base);
    if (!url) return std::nullopt;
    const std::string scheme = get_part(url.get(), CURLUPART_SCHEME);
    const std::string owned = normalize_address(reference, is_special_scheme(scheme));
    // A fragment alone keeps the whole address; libcurl would take it as a relative path.
    const bool fragment_only = owned.starts_with('#');
    const CURLUcode set = fragment_only
                              ? curl_url_set(url.get(), CURLUPART_FRAGMENT, owned.c_str() + 1, 0)
                              // A relative reference set on a handle that holds an address is
                              // resolved against that address.
                              : curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (set != CURLUE_OK) return std::nullopt;
    return parts_of(url.get());
}

bool is_fetchable_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

bool same_host_and_port(const UrlParts& a, const UrlParts& b) {
    return ascii_iequals(a.host, b.host) && a.port == b.port;
}

}  // namespace qvn
