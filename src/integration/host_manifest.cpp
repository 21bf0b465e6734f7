/*
 * Builds the native-messaging host manifest text by hand, one line per key, so the key order and
 * layout never vary. Each string value passes through the JSON string escaper before it is placed.
 * The Chromium and Firefox texts differ only in the allowed list's key and its single entry.
 */
#include "integration/host_manifest.hpp"

#include <fmt/core.h>

#include "integration/extension_ids.hpp"
#include "model/json/json_write.hpp"

namespace qvn {

std::string_view host_manifest_file_name(HostManifestKind kind) {
    return kind == HostManifestKind::Chromium ? "chromium.json" : "firefox.json";
}

std::string json_string_literal(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

std::string build_host_manifest(HostManifestKind kind, std::string_view executable) {
    const bool chromium = kind == HostManifestKind::Chromium;
    const std::string allowed_key = chromium ? "allowed_origins" : "allowed_extensions";
    const std::string allowed = chromium ? fmt::format("chrome-extension://{}/", CHROMIUM_EXTENSION_ID)
                                         : std::string(FIREFOX_ADDON_ID);
    std::string text = "{\n";
    text += fmt::format("  \"{}\": [\n    {}\n  ],\n", allowed_key, json_string_literal(allowed));
    text += fmt::format("  \"description\": {},\n", json_string_literal("Quorvane browser integration"));
    text += fmt::format("  \"name\": {},\n", json_string_literal(NATIVE_HOST_NAME));
    // The executable path is escaped like every other value, so a quote or backslash in it still
    // yields valid JSON.
    text += fmt::format("  \"path\": {},\n", json_string_literal(executable));
    // "type" is the last key, so its line carries no comma.
    text += fmt::format("  \"type\": {}\n", json_string_literal("stdio"));
    text += "}";
    return text;
}

}  // namespace qvn
