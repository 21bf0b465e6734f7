/*
 * Turns names proposed by users, servers or addresses into names both Linux and Windows accept.
 * sanitize_file_name repairs the UTF-8 first, then replaces forbidden characters one code point at
 * a time, trims blanks and dots, guards device names and cuts the length last, in that order.
 * file_name_from_url feeds it the decoded last path segment; prefer_name_with_extension only
 * chooses among the names it is given.
 */
#include "engine/files/file_names.hpp"

#include <array>

#include "engine/http/url_parts.hpp"
#include "model/text/percent_decode.hpp"
#include "model/text/utf8.hpp"

namespace qvn {
namespace {

// Limits are in bytes, not characters: only a name over 200 bytes is cut to 190, and a final
// extension of at most 12 bytes is kept on top.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kCutNameBytes = 190;
constexpr std::size_t kMaxExtensionBytes = 12;

bool is_replaced(char32_t c) {
    // Each such code point becomes one "_" whatever its UTF-8 length, so a two-byte C1 character
    // shortens the name by a byte.
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
    return c == U'"' || c == U'*' || c == U'/' || c == U':' || c == U'<' || c == U'>' || c == U'?' ||
           c == U'\\' || c == U'|';
}

std::string_view trim_dots(std::string_view text) {
    while (!text.empty() && text.front() == '.') text.remove_prefix(1);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return text;
}

bool is_device_name(std::string_view name) {
    // Only the part before the first dot counts, blank-trimmed and upper-cased in ASCII, so
    // "nul.txt" and "Com1.tar.gz" match while "console" does not.
    std::string upper(utf8::trim_white_space(name.substr(0, name.find('.'))));
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    constexpr std::array kDevices{"CON", "PRN", "AUX", "NUL"};
    for (const char* device : kDevices) {
        if (upper == device) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '0' &&
           upper[3] <= '9';
}

// The longest prefix of at most `limit` bytes that ends at a character boundary.
std::string_view cut_at_character(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string cut_to_length(std::string name) {
    if (name.size() <= kMaxNameBytes) return name;
    const auto dot = name.rfind('.');
    // A 250-byte name ending ".mp4" keeps a 190-byte stem plus ".mp4", 194 bytes; an extension
    // over 12 bytes is cut away with the rest.
    if (dot != std::string::npos && name.size() - dot - 1 <= kMaxExtensionBytes) {
        const std::string_view view(name);
        return std::string(cut_at_character(view.substr(0, dot), kCutNameBytes)) +
               std::string(view.substr(dot));
    }
    return std::string(cut_at_character(name, kCutNameBytes));
}

}  // namespace

std::string sanitize_file_name(std::string_view text) {
    const std::string valid = utf8::make_valid(text);
    std::string replaced;
    replaced.reserve(valid.size());
    for (std::size_t pos = 0; pos < valid.size();) {
        const std::size_t start = pos;
        const char32_t c = utf8::next_code_point(valid, pos);
        if (is_replaced(c)) {
            replaced.push_back('_');
        } else {
            replaced.append(valid, start, pos - start);
        }
    }
    // Blanks go before dots, so " .a. " becomes "a"; "." and ".." lose every dot and end empty.
    std::string name(trim_dots(utf8::trim_white_space(replaced)));
    if (is_device_name(name)) name = "_" + name;  // insert(0, ...) trips a false -Wrestrict of g++ 12 at -O3
    return cut_to_length(std::move(name));
}

std::string file_name_from_url(std::string_view address) {
    const auto url = parse_url(address);
    if (!url) return "download";
    std::string_view segment;
    if (url->path.starts_with('/')) {
        std::string_view path(url->path);
        while (!path.empty() && path.back() == '/') path.remove_suffix(1);
        // "/a/b/" gives "b"; a bare "/" leaves an empty path, rfind's npos + 1 wraps to 0, and the
        // empty segment falls through to the host name.
        segment = path.substr(path.rfind('/') + 1);
    }
    std::string name = sanitize_file_name(utf8::make_valid(percent_decode(segment)));
    if (!name.empty()) return name;
    if (!url->host.empty()) return url->host + ".html";
    return "download";
}

std::optional<std::string> prefer_name_with_extension(const std::optional<std::string>& server_name,
                                                      std::string_view url_name,
                                                      std::string_view current_name) {
    // The server's name wins even when the current name already has an extension.
    if (server_name) return server_name;
    if (current_name.find('.') != std::string_view::npos) return std::nullopt;
    if (url_name.find('.') != std::string_view::npos) return std::string(url_name);
    return std::nullopt;
}

}  // namespace qvn
