#pragma once
// The settings: their defaults, JSON form and copy.

#include <string>

#include "model/json/json_reader.hpp"
#include "model/settings.hpp"
#include "platform/result.hpp"

namespace qvn {

// Every default; the download folder is looked up on each call.
Settings make_default_settings();

// Appends the compact object with every key in order. Two settings are the same when their texts
// are. A `ui_scale` that is not finite is written as 1.0 (null would make the file unreadable).
void write_settings_json(const Settings& settings, std::string& out);
void write_schedule_json(const Schedule& schedule, std::string& out);

// Read one value at the reader's position, in object or array form; a missing setting keeps its
// default. A `ui_scale` too large for a float reads as 1.0.
Result<Settings> read_settings_json(JsonReader& in);
Result<Schedule> read_schedule_json(JsonReader& in);

// The same in the form the record tables use: false with the error left in the reader.
bool read_settings(JsonReader& in, Settings& out);

Settings clone_settings(const Settings& settings);

}  // namespace qvn
