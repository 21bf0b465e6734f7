#pragma once
// The native-messaging host manifests, byte for byte: sorted keys, two-space indent, the allowed
// list on lines of its own, no line feed after the closing brace.

#include <string>
#include <string_view>

namespace qvn {

enum class HostManifestKind {
    Chromium,  // chromium.json: "allowed_origins" with the extension's origin
    Firefox,   // firefox.json: "allowed_extensions" with the add-on id
};

// The file name in the data folder's "native-messaging" folder.
std::string_view host_manifest_file_name(HostManifestKind kind);

// The manifest text with `executable` (UTF-8) as the host's "path".
std::string build_host_manifest(HostManifestKind kind, std::string_view executable);

// A JSON string literal: quote and backslash escaped, \b \t \n \f \r, other controls as \u00xx,
// everything else (including "/" and non-ASCII UTF-8) unchanged.
std::string json_string_literal(std::string_view text);

}  // namespace qvn
