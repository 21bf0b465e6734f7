/*
 * Draws a Settings card: its heading, then the body inside margins, then a rounded sunken frame
 * sized only after the body has drawn. FrameBehind splits the draw list so the frame, painted
 * last, still ends up under the body. ScopedContentWidth holds the body to the frame's inner
 * width, and an ImGui group measures what the body drew.
 */
#include "ui/settings/settings_card.hpp"

#include <algorithm>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/fonts/fonts.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/settings/content_width.hpp"

namespace qvn {

namespace {

// The frame is painted after its body (only then is its height known) but must lie under it,
// so the body goes to the splitter's upper channel.
class FrameBehind {
public:
    FrameBehind() : list_(ImGui::GetWindowDrawList()) {
        // Channel 1 receives the body; channel 0, which comes first when merged, receives the
        // frame.
        splitter_.Split(list_, 2);
        splitter_.SetCurrentChannel(list_, 1);
    }
    // The frame's scope closes before the Dummy, so everything the page draws afterwards lands
    // after the merge.
    ~FrameBehind() { splitter_.Merge(list_); }
    FrameBehind(const FrameBehind&) = delete;
    FrameBehind& operator=(const FrameBehind&) = delete;

    void paint(const Palette& palette, Vec2 min, Vec2 max) {
        splitter_.SetCurrentChannel(list_, 0);
        DrawListPainter painter = window_painter();
        painter.fill_rect(min, max, kCardCornerRadius, palette.sunken_bg);
        painter.stroke_rect(min, max, kCardCornerRadius, 1.0f, palette.separator);
    }

private:
    ImDrawList* list_;
    ImDrawListSplitter splitter_;
};

}  // namespace

void show_settings_card(const Palette& palette, std::string_view title, CardWidth width,
                        const std::function<void()>& body) {
    text_item(ui_font(kBoldFamily, kCardHeadingSize), palette.text, title);
    add_page_space(kCardHeadingGap);

    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float page_width = ImGui::GetContentRegionAvail().x;
    // For example, a 680-point page leaves 652 inside the 14-point margins, and a page narrower
    // than 28 points leaves 0.
    const float inner_width = std::max(page_width - 2.0f * kCardMarginX, 0.0f);
    float frame_right = top.x + page_width;
    float frame_bottom = top.y;
    {
        FrameBehind frame;
        ImGui::SetCursorScreenPos(ImVec2(top.x + kCardMarginX, top.y + kCardMarginY));
        ImGui::BeginGroup();
        {
            ScopedContentWidth inner(inner_width);
            body();
            if (width == CardWidth::Full) {
                ImGuiWindow* window = ImGui::GetCurrentWindow();
                // For a Full card, stretching the cursor's extent makes the group, and so the
                // frame, span the whole inner width even if the body draws less.
                window->DC.CursorMaxPos.x = std::max(window->DC.CursorMaxPos.x, top.x + kCardMarginX + inner_width);
            }
        }
        ImGui::EndGroup();
        const ImVec2 body_max = ImGui::GetItemRectMax();
        // A Content card's frame ends one margin past the body's rightmost point, and never past
        // the page.
        if (width == CardWidth::Content) frame_right = std::min(frame_right, body_max.x + kCardMarginX);
        frame_bottom = body_max.y + kCardMarginY;
        frame.paint(palette, {top.x, top.y}, {frame_right, frame_bottom});
    }
    // The frame, margins included, is one item of the page's layout.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(frame_right - top.x, frame_bottom - top.y));
    add_page_space(kCardGapAfter);
}

void add_page_space(float points) {
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(cursor.x, cursor.y + points));
}

}  // namespace qvn
