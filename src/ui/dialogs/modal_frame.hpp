#pragma once
// The modal dialogs drawn inside the main window: a backdrop over everything, and a framed
// dialog of a fixed width centred on it. A click on the backdrop or Escape dismisses.

#include <functional>
#include <string_view>

#include "ui/theme.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

// Draws the dialog named `id`, `width` points wide inside its margins, with `body` as content;
// true when the user dismissed it (backdrop click, or Escape while it is `topmost` and no popup
// list is open).
bool show_modal_dialog(std::string_view id, const Palette& palette, float width, bool topmost,
                       const std::function<void()>& body);

}  // namespace qvn
