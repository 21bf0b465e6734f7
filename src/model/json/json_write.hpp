#pragma once
// Building compact JSON text: no white space anywhere, keys in the order they are written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qvn {

// A JSON string. Only the quotation mark, the backslash and U+0000 to U+001F are escaped; every
// other character is written as it is. Bytes that are not well-formed UTF-8 are written as U+FFFD,
// so the document stays readable whatever a text holds.
void append_json_string(std::string& out, std::string_view text);

// A path's bytes as a JSON string, with the same replacement of ill-formed UTF-8.
void append_json_path(std::string& out, const std::filesystem::path& path);

void append_json_unsigned(std::string& out, std::uint64_t value);
void append_json_bool(std::string& out, bool value);

// An array of `items`, each appended by `write_item(item, out)`.
template <class Items, class WriteItem>
void append_json_array(std::string& out, const Items& items, WriteItem&& write_item) {
    out.push_back('[');
    bool first = true;
    for (const auto& item : items) {
        if (!first) out.push_back(',');
        first = false;
        write_item(item, out);
    }
    out.push_back(']');
}

// Appends `"key":` after a comma unless it is the object's first key.
class JsonObjectWriter {
public:
    explicit JsonObjectWriter(std::string& out) : out_(out) { out_.push_back('{'); }
    ~JsonObjectWriter() { out_.push_back('}'); }
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

    std::string& key(std::string_view name);

    void string(std::string_view name, std::string_view value) { append_json_string(key(name), value); }
    void path(std::string_view name, const std::filesystem::path& value) { append_json_path(key(name), value); }
    void number(std::string_view name, std::uint64_t value) { append_json_unsigned(key(name), value); }
    void boolean(std::string_view name, bool value) { append_json_bool(key(name), value); }
    void optional_string(std::string_view name, const std::optional<std::string>& value);
    template <class Unsigned>
    void optional_number(std::string_view name, const std::optional<Unsigned>& value) {
        if (value) {
            number(name, *value);
        } else {
            key(name) += "null";
        }
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace qvn
