/*
 * Appends compact JSON to a caller's string: escaped strings, paths, unsigned numbers and
 * booleans. JsonObjectWriter places the braces and the commas between keys.
 */
#include "model/json/json_write.hpp"

#include <charconv>

#include "model/text/utf8.hpp"

namespace qvn {
namespace {

void append_escaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    // plain_start marks where the bytes not yet copied begin, so each unescaped run goes out in
    // one append.
    std::size_t plain_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes 0x80 and above also pass, so multi-byte UTF-8 sequences are copied whole.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain_start, i - plain_start);
        plain_start = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    out.append(text, plain_start, text.size() - plain_start);
    out.push_back('"');
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    if (utf8::is_valid(text)) {
        append_escaped(out, text);
    } else {
        append_escaped(out, utf8::make_valid(text));
    }
}

void append_json_path(std::string& out, const std::filesystem::path& path) { append_json_string(out, path.native()); }

void append_json_unsigned(std::string& out, std::uint64_t value) {
    // 24 chars hold the 20 digits of the largest 64-bit value, so to_chars always has room.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    out.append(buffer, end);
}

void append_json_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Returns the buffer so the caller can append exactly one value after the colon. The name is
// escaped without the UTF-8 replacement that string values get.
std::string& JsonObjectWriter::key(std::string_view name) {
    if (!first_) out_.push_back(',');
    first_ = false;
    append_escaped(out_, name);
    out_.push_back(':');
    return out_;
}

void JsonObjectWriter::optional_string(std::string_view name, const std::optional<std::string>& value) {
    if (value) {
        string(name, *value);
    } else {
        key(name) += "null";
    }
}

}  // namespace qvn
