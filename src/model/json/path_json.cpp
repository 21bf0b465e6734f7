/*
 * Writes a path as its readable text plus, when needed, an annex key holding its exact bytes. On
 * reading, the annex is trusted only when it agrees with the text.
 */
#include "model/json/path_json.hpp"

#include "model/json/json_record.hpp"
#include "model/json/json_write.hpp"
#include "model/text/percent_decode.hpp"
#include "model/text/utf8.hpp"

namespace qvn {

void write_json_path(JsonObjectWriter& object, std::string_view key, const std::filesystem::path& path) {
    object.path(key, path);
    if (utf8::is_valid(path.native())) return;
    object.string(std::string(key) + "_bytes", encode_path_bytes(path.native()));
}

std::string encode_path_bytes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // For example, the byte 0xFF becomes "%FF" and "%" itself becomes "%25".
        if (byte >= 0x20 && byte < 0x7F && byte != '%') {
            out.push_back(c);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0x0F]);
    }
    return out;
}

std::optional<std::string> decode_path_bytes(std::string_view text) {
    std::string bytes = percent_decode(text);
    // Only the writer's own form is taken: every escape well formed, nothing escaped needlessly.
    if (encode_path_bytes(bytes) != text) return std::nullopt;
    return bytes;
}

bool read_json_path(JsonReader& in, std::filesystem::path& out) {
    std::string text;
    if (!in.read_string(text, "path string")) return false;
    out = std::move(text);
    return true;
}

bool read_json_path_bytes(JsonReader& in, std::filesystem::path& out) {
    std::string text;
    if (!read_json_text(in, text)) return false;
    std::optional<std::string> bytes = decode_path_bytes(text);
    // The annex is compared with the text already in out, so it matches only when the path key was
    // read before it. In any other case the annex is dropped and the read still succeeds.
    if (bytes && utf8::make_valid(*bytes) == out.native()) out = std::move(*bytes);
    return true;
}

}  // namespace qvn
