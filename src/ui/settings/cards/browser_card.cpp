/*
 * Draws the Browser card: one row per detected browser with an Add to pill, the set-up notice when
 * the app holds one, and a footer. Clicks are only recorded while drawing. They are handed to the
 * card_actions functions after the widget code returns, so the notice changes between panels, not
 * in the middle of the one that shows it. The notice's tinted panel is painted behind its content
 * by splitting the draw list into two channels.
 */
#include "ui/settings/cards/browser_card.hpp"

#include <string>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "ui/app/main_app.hpp"
#include "ui/layout/panel_frame.hpp"
#include "ui/painting/color.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/settings/browser_setup.hpp"
#include "ui/settings/card_actions.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/settings/settings_card.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widget_item.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

constexpr float kPillHeight = 28.0f;
constexpr float kNoticeRadius = 8.0f;
constexpr float kNoticeMarginX = 12.0f;
constexpr float kNoticeMarginY = 10.0f;

std::string_view body_family() { return ui_services().visuals.text_style(TextStyle::Body).family; }

void browser_rows(const Palette& palette, MainApp& app) {
    // The cached list is taken by value, so this frame's loop keeps its own copy.
    const std::vector<InstalledBrowser> browsers = detected_browsers(app);
    if (browsers.empty()) {
        add_page_space(6.0f);
        wrapped_text(kNoBrowserFound, body_family(), body_text_size(), palette.text_secondary);
        return;
    }
    for (std::size_t i = 0; i < browsers.size(); ++i) {
        const InstalledBrowser& browser = browsers[i];
        const std::string label = add_to_browser_label(browser.kind);
        // The last browser closes the card instead of drawing a hairline under itself.
        const RowEnd end = i + 1 == browsers.size() ? RowEnd::LastInCard : RowEnd::Hairline;
        bool clicked = false;
        show_setting_row(palette, browser_display_name(browser.kind), end, [&](RowControls& controls) {
            clicked = controls.add(pill_button_size(label, true, kPillHeight),
                                   [&] { return show_pill_button(palette, label, true, kPillHeight); })
                          .clicked;
        });
        if (clicked) add_to_browser(app, browser);
    }
}

// The notice's panel is painted after its content (only then is its height known) but lies under
// it, so the content goes to the upper channel of the draw list.
void notice_panel(const Palette& palette, const std::function<void()>& content) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImDrawListSplitter splitter;
    // Channel 1 takes the content and channel 0 the background. Merge draws 0 first, so the panel
    // ends up beneath the text.
    splitter.Split(list, 2);
    splitter.SetCurrentChannel(list, 1);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorScreenPos(ImVec2(top.x + kNoticeMarginX, top.y + kNoticeMarginY));
    ImGui::BeginGroup();
    // PushTextWrapPos wants a window-relative x, so the screen x is shifted by the window origin
    // and the scroll. The right margin matches the left one.
    ImGui::PushTextWrapPos(top.x + width - kNoticeMarginX - ImGui::GetWindowPos().x + ImGui::GetScrollX());
    content();
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    // The bottom margin is added below the group's rectangle, mirroring the top margin.
    const float bottom = ImGui::GetItemRectMax().y + kNoticeMarginY;
    splitter.SetCurrentChannel(list, 0);
    DrawListPainter painter = window_painter();
    painter.fill_rect({top.x, top.y}, {top.x + width, bottom}, kNoticeRadius,
                      with_alpha(palette.accent, palette.dark ? 40 : 20));
    splitter.Merge(list);
    // The cursor goes back to the panel's top, and one Dummy of the full size reserves the space,
    // so following items start below the panel.
    ImGui::SetCursorScreenPos(top);
    ImGui::Dummy(ImVec2(width, bottom - top.y));
}

void folder_line(const Palette& palette, const std::string& folder, float width) {
    const FontRef font = ui_font(kMonospaceFamily, 11.5f);
    ui_services().note_text(folder);
    const Response line = text_item(font, palette.text, folder, width);
    // The tooltip appears only when the path's full width exceeds the width given.
    if (line.hovered && detail::text_width(font, folder) > width) ImGui::SetTooltip("%s", folder.c_str());
}

void setup_notice(const Palette& palette, MainApp& app) {
    // This copy keeps the drawing independent of app.browser_setup_notice, which the actions after
    // the panel may reset.
    const BrowserSetupNotice notice = *app.browser_setup_notice;
    add_page_space(6.0f);
    enum class Press { None, Copy, Show, Done } press = Press::None;
    notice_panel(palette, [&] {
        // The cursor already applies the left margin, so only the right margin is taken off the
        // remaining width.
        const float inner = ImGui::GetContentRegionAvail().x - kNoticeMarginX;
        text_item(ui_font(kBoldFamily, 13.5f), palette.text, browser_notice_title(notice.kind));
        wrapped_text(browser_notice_text(notice.kind), body_family(), body_text_size(), palette.text_secondary);
        add_page_space(4.0f);
        folder_line(palette, notice.folder, inner);
        if (show_pill_button(palette, "Copy Path Again", false, kPillHeight).clicked) press = Press::Copy;
        ImGui::SameLine();
        if (show_pill_button(palette, "Show Folder", false, kPillHeight).clicked) press = Press::Show;
        ImGui::SameLine();
        if (show_pill_button(palette, "Done", false, kPillHeight).clicked) press = Press::Done;
    });
    // At most one action runs per frame, and it runs only after the panel has been merged and laid
    // out.
    switch (press) {
        case Press::Copy: copy_notice_path_again(app); break;
        case Press::Show: show_notice_folder(app); break;
        case Press::Done: dismiss_browser_notice(app); break;
        case Press::None: break;
    }
}

}  // namespace

void show_browser_integration_card(MainApp& app, const Palette& palette) {
    browser_rows(palette, app);
    if (app.browser_setup_notice) setup_notice(palette, app);
    add_page_space(4.0f);
    wrapped_text(kBrowserCardFooter, kProportionalFamily, 11.5f, palette.text_secondary);
    add_page_space(8.0f);
}

}  // namespace qvn
