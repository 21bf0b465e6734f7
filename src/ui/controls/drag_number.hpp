#pragma once
// A number field that changes while dragged sideways and takes typed digits after a click
// (Enter or leaving the field applies them); dragged and typed values stay within the range.

#include <cstdint>
#include <string>

#include "ui/widgets/widgets.hpp"

namespace qvn {

struct DragNumberSpec {
    const char* id = "number";        // on the ID stack of the caller
    std::uint64_t minimum = 0;
    std::uint64_t maximum = 0;
    float speed = 1.0f;               // value per point of drag
    std::string shown;                // the field's text while not typing
    float width = 40.0f;
    bool enabled = true;              // a disabled field is faded and cannot be edited
};

// Edits `value` in place; the response is changed when the value changed in this frame.
Response show_drag_number(std::uint64_t& value, const DragNumberSpec& spec);

// The field's height in the current style.
float drag_number_height();

// Whether the last item was let go by a click: a press of the primary button released within a
// few points of where it went down, not at the end of a drag. Number fields turn into text
// fields on it.
bool item_released_by_click();

}  // namespace qvn
