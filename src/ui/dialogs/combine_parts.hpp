#pragma once
// The pieces of the Combine Internet Connections window, drawn in the order of its guide.

#include <span>
#include <string_view>

#include "ui/dialogs/combine_window.hpp"
#include "ui/dialogs/dialog_layout.hpp"

namespace qvn::combine {

// A numbered step: the number in an accent circle, then the title and the paragraphs beside it.
void show_guide_step(const Palette& palette, int number, std::string_view title,
                     std::span<const std::string_view> paragraphs);

// The card with the combining switch and one row per adapter; records its changes and controls.
// Returns how many listed adapters are switched on, as the switches now stand.
std::size_t show_networks_card(const Palette& palette, const Settings& settings, const CombineWindowView& view,
                               CombineWindowOutcome& outcome, bool& combining);

// "Test Networks", or "Testing…" with a spinner while a test runs.
void show_test_networks_button(const Palette& palette, bool running, CombineWindowOutcome& outcome);

// The whole content of the scroll area.
void show_network_guide(const Palette& palette, const Settings& settings, const CombineWindowView& view,
                        CombineWindowOutcome& outcome);

// The body text's size.
float body_text_size();

ScreenRect last_item_rect();

}  // namespace qvn::combine
