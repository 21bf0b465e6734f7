#pragma once
// A labelled row of a Settings card: 38 points high across the available width, its controls
// laid out from the right edge towards the left and vertically centred, the label filling the
// rest on one line (cut with an ellipsis, the full text as a tooltip), and a hairline below every
// row but the card's last.

#include <functional>
#include <string_view>
#include <utility>

#include "ui/painting/painter.hpp"
#include "ui/theme.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

inline constexpr float kSettingRowHeight = 38.0f;
inline constexpr float kRowLabelGap = 12.0f;
inline constexpr float kRowLabelMinWidth = 40.0f;

// Places a row's controls right to left. Each control is drawn by a callable that adds exactly
// one widget of the announced size at the layout cursor.
class RowControls {
public:
    RowControls(float left, float right, float top, float spacing)
        : left_(left), right_(right), top_(top), spacing_(spacing) {}

    // Moves the cursor to the next place of a control of `size` (right-aligned to the controls
    // placed so far, vertically centred), runs `draw` there and returns what it returns.
    template <class Draw>
    decltype(auto) add(Vec2 size, Draw&& draw) {
        place(size);
        return std::forward<Draw>(draw)();
    }

    // The width between the row's left edge and the leftmost control so far.
    float remaining_width() const;
    // Where the leftmost control so far begins (the row's right edge when there is none).
    float controls_left() const { return right_; }

private:
    void place(Vec2 size);

    float left_;
    float right_;
    float top_;
    float spacing_;
    bool first_ = true;
};

enum class RowEnd : bool { Hairline, LastInCard };

// Draws one row at the layout cursor; `controls` adds the row's controls through RowControls.
void show_setting_row(const Palette& palette, std::string_view label, RowEnd end,
                      const std::function<void(RowControls&)>& controls);

// Adds the row's switch over `on` (the page's switches take the success colour).
Response add_row_switch(const Palette& palette, RowControls& controls, bool& on);

// The label's width in a row of `row_width` whose controls take `controls_width`.
float setting_label_width(float row_width, float controls_width);

}  // namespace qvn
