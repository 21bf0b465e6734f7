#pragma once
// A card of the Settings page: its heading in the "bold" family at 13, 4 points of space, a
// sunken rounded frame around the body, then 18 points of space.

#include <functional>
#include <string_view>

#include "ui/theme.hpp"

namespace qvn {

enum class CardWidth : bool {
    Content,  // the frame is as wide as what the body draws
    Full,     // the body first takes the whole page width
};

// Draws the card at the layout cursor; `body` draws its rows inside the frame's margins.
void show_settings_card(const Palette& palette, std::string_view title, CardWidth width,
                        const std::function<void()>& body);

// Moves the layout cursor down by `points`, on top of the spacing that follows every item.
void add_page_space(float points);

// The card's measures, shared with the tests.
inline constexpr float kCardHeadingSize = 13.0f;
inline constexpr float kCardHeadingGap = 4.0f;
inline constexpr float kCardGapAfter = 18.0f;
inline constexpr float kCardCornerRadius = 10.0f;
inline constexpr float kCardMarginX = 14.0f;
inline constexpr float kCardMarginY = 4.0f;

}  // namespace qvn
