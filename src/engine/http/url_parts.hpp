#pragma once
// Addresses read with libcurl's URL parser.

#include <optional>
#include <string>
#include <string_view>

namespace qvn {

struct UrlParts {
    std::string url;     // the whole address as it is sent: blanks and bytes beyond ASCII percent-encoded
    std::string scheme;  // lower case
    std::string host;    // as a URL parser holds it: lower case, international names in their ASCII
                         // (punycode) form; empty when it has none
    std::string port;    // the port in use, the scheme's default when none is written; may be empty
    std::string path;    // without query and fragment, still percent-encoded
};

// Parses an absolute address of any scheme; nothing when it is not one. Blanks, controls and bytes
// beyond ASCII in the path, query and fragment are percent-encoded first, and in an http or https
// address a "\" before the query counts as "/", as browsers do.
std::optional<UrlParts> parse_url(std::string_view text);

// A reference (a Location header) resolved against the absolute address `base`: an absolute
// address, "//host/path", "/path", "?query" or a path relative to the base's folder.
std::optional<UrlParts> resolve_url(std::string_view base, std::string_view reference);

// True for http and https, the only schemes the program fetches.
bool is_fetchable_scheme(std::string_view scheme);

// True when both addresses reach the same host and port (the host compared without case).
bool same_host_and_port(const UrlParts& a, const UrlParts& b);

}  // namespace qvn
