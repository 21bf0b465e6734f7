#pragma once
// The JSON form of a download record and its nested types.

#include <string>
#include <vector>

#include "model/download.hpp"
#include "model/json/json_reader.hpp"
#include "platform/result.hpp"

namespace qvn {

// Appends the record as a compact object with every stored key in order. Texts and the folder
// that are not well-formed UTF-8 (Linux paths are bytes) are written with U+FFFD in place of the
// bad bytes, so one odd record never stops the whole list from being saved.
void write_download_json(const Download& download, std::string& out);
void write_segment_json(const Segment& segment, std::string& out);
void write_media_spec_json(const MediaSpec& media, std::string& out);

// Read one value at the reader's position, in object or array form. On failure the reader holds
// the error (JsonReader::error_text) and the result holds the same text.
Result<Download> read_download_json(JsonReader& in);
Result<Segment> read_segment_json(JsonReader& in);
Result<MediaSpec> read_media_spec_json(JsonReader& in);
Result<MediaMode> read_media_mode_json(JsonReader& in);
Result<Category> read_category_json(JsonReader& in);
Result<Status> read_status_json(JsonReader& in);

// The same readers in the form the record tables use: false with the error left in the reader.
bool read_download(JsonReader& in, Download& out);
bool read_download_list(JsonReader& in, std::vector<Download>& out);

// A deep copy, live fields included.
std::vector<Download> clone_downloads(const std::vector<Download>& downloads);

}  // namespace qvn
