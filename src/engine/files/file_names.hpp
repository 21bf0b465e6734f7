#pragma once
// Target names of downloads: safe on Linux and Windows alike, from what a user, browser, server or
// address proposes.

#include <optional>
#include <string>
#include <string_view>

namespace qvn {

// Makes a proposed name safe: control characters and "*/:<>?\| become "_", blanks and then dots
// are trimmed at both ends, device names (CON, PRN, AUX, NUL, COM0-9, LPT0-9) get a "_" in front,
// and the name is cut to 190 bytes (keeping an extension of up to 12 bytes) when it exceeds 200.
// The result never holds a path separator or a control character and is never "." or "..";
// it may be empty.
std::string sanitize_file_name(std::string_view text);

// The name an address suggests: its last path segment, decoded and sanitized; else "{host}.html";
// else "download". Never empty.
std::string file_name_from_url(std::string_view address);

// The server's name if there is one; else the address's name, when it has an extension and the
// current name has none; else nothing (keep the current name).
std::optional<std::string> prefer_name_with_extension(const std::optional<std::string>& server_name,
                                                      std::string_view url_name,
                                                      std::string_view current_name);

}  // namespace qvn
