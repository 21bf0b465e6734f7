#pragma once
// An hour and minute editor: two drag fields with a colon between them, reading 07:05.

#include <cstdint>
#include <string>

#include "ui/painting/painter.hpp"

namespace qvn {

// Edits `hour` (0..23) and `minute` (0..59) at the layout cursor; `id_salt` keeps the editing
// state of two pickers in one window apart. Values are written as the user changes them.
void show_time_picker(std::uint8_t& hour, std::uint8_t& minute, const char* id_salt);

// The picker's size in the current style, for laying it out before it is drawn.
Vec2 time_picker_size();

// A time field's text: the whole number padded with zeros to two digits (7 gives "07").
std::string format_time_part(double value);

}  // namespace qvn
