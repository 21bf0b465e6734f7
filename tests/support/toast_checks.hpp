#pragma once
// The toast plate as a frame painted it, read back from the foreground draw list. Header-only;
// the test must link the GUI library.

#include <gtest/gtest.h>

#include <string>

#include "imgui.h"
#include "support/painted_area.hpp"
#include "ui/layout/toast_plate.hpp"

namespace qvn::test {

// A notice of over 300 characters, as a download list that couldn't be read reports it.
inline std::string long_notice() {
    std::string notice = "Your download list couldn't be read (";
    while (notice.size() < 260) notice += "unexpected end of data ";
    notice += "). A copy was saved as /home/user/.local/share/quorvane/state.json.broken";
    return notice;
}

// The toast painted in the current frame keeps its white text on its plate, within the plate's
// margins: a text painted on one line beside a plate measured wrapped runs past its right edge.
inline void expect_toast_text_on_its_plate(bool dark) {
    const ImDrawList& foreground = *ImGui::GetForegroundDrawList();
    const Painted plate = painted(foreground, toast_plate_fill(dark));
    const Painted text = painted(foreground, kWhite);
    ASSERT_FALSE(plate.empty()) << "no plate painted";
    ASSERT_FALSE(text.empty()) << "no text painted";
    // A glyph's box reaches up to a pixel and a half past its line's box, and the fill's painted
    // edge lies half a pixel inside the plate.
    constexpr float kOverhang = 2.0f;
    EXPECT_GE(text.min_x, plate.min_x + kToastMarginX - kOverhang);
    EXPECT_LE(text.max_x, plate.max_x - kToastMarginX + kOverhang);
    EXPECT_GE(text.min_y, plate.min_y + kToastMarginY - kOverhang);
    EXPECT_LE(text.max_y, plate.max_y - kToastMarginY + kOverhang);
}

}  // namespace qvn::test
