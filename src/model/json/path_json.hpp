#pragma once
// Folder paths in JSON. A path is a JSON string, which must be UTF-8; a Linux folder name may hold
// any bytes. Such a path is written as its readable text (ill-formed parts as U+FFFD) followed by an
// annex key, "{key}_bytes", holding its exact bytes percent-encoded, so that it reads back to the
// same folder. Readers that do not know the annex skip it and keep the readable text.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/json/json_reader.hpp"

namespace qvn {

class JsonObjectWriter;

// Writes "{key}":"text" and, for a path that is not valid UTF-8, "{key}_bytes":"encoded bytes".
void write_json_path(JsonObjectWriter& object, std::string_view key, const std::filesystem::path& path);

// Bytes outside printable ASCII, and "%", as "%XX"; everything else as it is.
std::string encode_path_bytes(std::string_view bytes);
// The bytes of a text in the form encode_path_bytes writes; nothing for any other text.
std::optional<std::string> decode_path_bytes(std::string_view text);

// The path's key: its text.
bool read_json_path(JsonReader& in, std::filesystem::path& out);
// The annex key, read after the path's key: the exact bytes replace the text they were written as.
// An annex that does not match the text (the text was edited) or cannot be decoded is ignored.
bool read_json_path_bytes(JsonReader& in, std::filesystem::path& out);

}  // namespace qvn
