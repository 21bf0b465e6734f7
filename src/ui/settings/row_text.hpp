#pragma once
// A plain line of text as one of a setting row's controls.

#include <string_view>

#include "ui/settings/setting_row.hpp"
#include "ui/theme.hpp"

namespace qvn {

// The text in the body style and `color`, placed as the row's next control from the right.
void add_row_text(RowControls& controls, std::string_view text, Rgba color);

}  // namespace qvn
