// The setup window's page as one frame lays it out, read back from its paint: each space of the
// page is a gap on top of the item spacing, and the running text is at the body size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "installer/setup_window/setup_app.hpp"
#include "installer/setup_window/setup_page.hpp"
#include "support/painted_text.hpp"
#include "ui/painting/color.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/window/headless_ui.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {
namespace {

using test::PaintedLine;

// The setup window's client size, used as the headless UI's size.
constexpr Vec2 kSetupWindow{520.0f, 400.0f};
constexpr float kHeaderTop = 28.0f;  // the page's margin
constexpr float kLogo = 56.0f;
// Positions are laid out on whole pixels; what is read back from the paint is within one.
constexpr float kPixel = 1.0f;

// Starts inverted, with top above bottom, so empty() stays true until a first point is added.
struct Extent {
    float top = FLT_MAX, bottom = -FLT_MAX;
    bool empty() const { return top > bottom; }
};

// Where a fill colour shows in the frame, every window's draw list together. A fill's painted
// vertices lie half a pixel inside its rectangle.
Extent fill_of(ImU32 colour) {
    Extent e;
    // Windows not drawn in this frame are skipped. Any vertex of the colour counts, so the colour
    // must belong to a single element.
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (!window->Active) continue;
        for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
            if (v.col != colour) continue;
            e.top = std::min(e.top, v.pos.y - 0.5f);
            e.bottom = std::max(e.bottom, v.pos.y + 0.5f);
        }
    }
    return e;
}

// The lines of one wrapped text: the first starts it, the others follow it in order.
Extent wrapped_extent(const std::vector<PaintedLine>& lines, const std::string& text) {
    // wanted is the text without blanks, and each painted line must be the next piece of it.
    const std::string wanted = test::without_blanks(text);
    Extent e;
    std::string seen;
    for (const PaintedLine& line : lines) {
        // The first piece must begin the text and be at least 8 characters long, so a short
        // matching line elsewhere cannot start the match. Later pieces must continue where seen
        // ends, and lines that do not fit are skipped.
        if (seen.empty() ? !wanted.starts_with(line.text) || line.text.size() < 8
                         : !wanted.substr(seen.size()).starts_with(line.text)) {
            continue;
        }
        seen += line.text;
        e.top = std::min(e.top, line.top);
        e.bottom = std::max(e.bottom, line.bottom());
    }
    // The match fails if any part of the text was not painted.
    EXPECT_EQ(seen, wanted) << "the whole text is painted";
    return e;
}

struct SetupFrame {
    HeadlessUi ui{kSetupWindow};
    SetupApp app{InstallOptions{"/home/ada/.local/lib/quorvane", true, true, true}, false, SetupServices{}};
    // The tests look up the fills of the field, the button, the bar and the action row from this
    // palette.
    Palette palette = make_palette(false);

    // Two frames are drawn, so the frame that is read follows one in which ImGui has already
    // measured the content.
    void draw() {
        ui.bare_frame([&] { update_setup_window(app, false); });
        ui.bare_frame([&] { update_setup_window(app, false); });
    }
    // The header's bottom: the logo or the text column beside it, whichever reaches lower.
    float header_bottom(const std::vector<PaintedLine>& lines) const {
        const std::vector<PaintedLine> version = test::lines_showing(lines, "Version 0.3.0");
        EXPECT_EQ(version.size(), 1u);
        // With the logo at 28 + 56 = 84, the header ends at 84 unless the version line reaches
        // lower. If the line is not found, 84 is used.
        return version.empty() ? kHeaderTop + kLogo : std::max(kHeaderTop + kLogo, version[0].bottom());
    }
    float spacing() const { return ImGui::GetStyle().ItemSpacing.y; }
};

// Every painted line showing the text must use the body font, at the body size within 0.01.
void expect_body_size(const std::vector<PaintedLine>& lines, const std::string& text) {
    SCOPED_TRACE(text);
    const std::vector<PaintedLine> found = test::lines_showing(lines, text);
    ASSERT_FALSE(found.empty()) << "painted";
    const FontRef body = body_font();
    for (const PaintedLine& line : found) {
        EXPECT_EQ(line.font, body.font);
        EXPECT_NEAR(line.size, body.size, 0.01f) << "drawn at " << line.size << ", the body is " << body.size;
    }
}

TEST(SetupPageLayout, OptionsPageGapsAndBodyText) {
    SetupFrame f;
    f.draw();
    const std::vector<PaintedLine> lines = test::painted_lines_of_drawn_windows();
    const float s = f.spacing();
    // The spacing is pinned at 6 so the gaps are concrete. For example, the label's top is the
    // header bottom + 22 + 6.
    ASSERT_EQ(s, 6.0f);
    const std::vector<PaintedLine> label = test::lines_showing(lines, "Install location");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_NEAR(label[0].top, f.header_bottom(lines) + 22.0f + s, kPixel) << "22 under the header";

    const Extent field = fill_of(to_draw_color(f.palette.control_bg));
    // The Change button's fill uses pill_button_fill with every flag off. The row ends at
    // whichever of the field and the button reaches lower.
    const Extent change = fill_of(to_draw_color(pill_button_fill(f.palette, false, false, false)));
    // The options group's fill is a literal colour, not a palette entry.
    const Extent group = fill_of(IM_COL32(246, 246, 249, 255));
    const Extent install = fill_of(to_draw_color(f.palette.accent));
    ASSERT_FALSE(field.empty() || change.empty() || group.empty() || install.empty());
    const float row_bottom = std::max(field.bottom, change.bottom);
    EXPECT_NEAR(group.top - row_bottom, 14.0f + s, kPixel) << "the options group, 14 under the location row";
    // 20 + 6 = 26 pixels between the options group and the accent-filled action row.
    EXPECT_NEAR(install.top - group.bottom, 20.0f + s, kPixel) << "the action row, 20 under the group";

    for (const char* text : {"Version 0.3.0", "Desktop shortcut", "Browser integration", "Open when finished",
                             "/home/ada/.local/lib/quorvane"}) {
        expect_body_size(lines, text);
    }
}

TEST(SetupPageLayout, InstallingPageGapsAndStatusText) {
    SetupFrame f;
    f.app.stage = setup_stage::Installing{};
    // Any status works here: the test only measures where it is painted and how big.
    set_install_progress(*f.app.progress, 0.4f, "Adding the browser extension\u2026");
    f.draw();
    const std::vector<PaintedLine> lines = test::painted_lines_of_drawn_windows();
    const float s = f.spacing();
    const std::vector<PaintedLine> status = test::lines_showing(lines, "Adding the browser extension\u2026");
    ASSERT_EQ(status.size(), 1u);
    // With s = 6, the status sits 22 + 30 + 6 = 58 pixels below the header bottom.
    EXPECT_NEAR(status[0].top, f.header_bottom(lines) + s + 22.0f + 30.0f, kPixel) << "22 and 30 under the header";
    const Extent bar = fill_of(to_draw_color(f.palette.control_bg));
    ASSERT_FALSE(bar.empty());
    // The bar is found by the control_bg fill, and its top lies 8 + 6 = 14 below the status line.
    EXPECT_NEAR(bar.top - status[0].bottom(), 8.0f + s, kPixel) << "the bar, 8 under the status";
    expect_body_size(lines, "Adding the browser extension\u2026");
}

TEST(SetupPageLayout, DoneAndFailedPagesGapsAndBodyText) {
    struct Case {
        SetupStage stage;
        const char* title;
        std::string body;
    };
    const std::string error = "Couldn't copy the app: No space left on device (os error 28)";
    // The Done page shows fixed text. The Failed page shows the error as its body.
    const Case cases[] = {
        {setup_stage::Done{"/home/ada/.local/lib/quorvane/quorvane"}, "Quorvane is installed.",
         "Find it in the Start menu / Applications. To capture browser downloads, open the app's Settings \u203a "
         "Browser and add the extension."},
        {setup_stage::Failed{error}, "Installation didn't finish", error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case gets its own SetupFrame, and so its own headless UI.
        SetupFrame f;
        f.app.stage = c.stage;
        f.draw();
        const std::vector<PaintedLine> lines = test::painted_lines_of_drawn_windows();
        const float s = f.spacing();
        const std::vector<PaintedLine> title = test::lines_showing(lines, c.title);
        ASSERT_EQ(title.size(), 1u);
        // With s = 6, the title's top is 22 + 20 + 6 = 48 below the header bottom.
        EXPECT_NEAR(title[0].top, f.header_bottom(lines) + s + 22.0f + 20.0f, kPixel) << "22 and 20 under the header";
        const Extent body = wrapped_extent(lines, c.body);
        ASSERT_FALSE(body.empty());
        EXPECT_NEAR(body.top - title[0].bottom(), 4.0f + s, kPixel) << "the text, 4 under the title";
        const Extent button = fill_of(to_draw_color(f.palette.accent));
        ASSERT_FALSE(button.empty());
        // body.bottom is the last wrapped line's bottom, so the gap is measured from the end of
        // the text.
        EXPECT_NEAR(button.top - body.bottom, 24.0f + s, kPixel) << "the buttons, 24 under the text";
        expect_body_size(lines, c.body);
    }
}

}  // namespace
}  // namespace qvn
