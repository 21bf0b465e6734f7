/*
 * Draws the Video & Audio card: a row whose dropdown picks the browser for sign-in cookies, a row
 * with the "Update Now" pill and the tools' status, and a wrapped hint below them. The dropdown
 * writes straight into settings.media_cookies_browser. The pill hands off to
 * start_video_engine_update, and the status is read from the engine's data folder each time the
 * row is drawn.
 */
#include "ui/settings/cards/video_audio_card.hpp"

#include <string>

#include "imgui.h"
#include "ui/app/main_app.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/settings/card_actions.hpp"
#include "ui/settings/cookie_browser_choice.hpp"
#include "ui/settings/row_text.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/settings/settings_card.hpp"
#include "ui/settings/video_tools_status.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/dropdown.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

// Serves both as the combo's item width and as the size announced to RowControls, so the two
// always agree.
constexpr float kComboWidth = 110.0f;
constexpr float kPillHeight = 28.0f;
constexpr const char* kUpdateNow = "Update Now";
constexpr const char* kSitesHint =
    "YouTube (up to 8K, Shorts), Instagram Reels, TikTok, Facebook, X, Reddit, Vimeo and 1,000+ other sites. "
    "Paste a link, or right-click a page in your browser.";

// The closed face shows the stored choice; picking an item stores its value, even the same one.
void show_cookie_browser_options(std::string& stored) {
    // Each label is copied into a std::string so that ImGui gets null-terminated text.
    for (const CookieBrowserChoice& choice : kCookieBrowserChoices) {
        const std::string label(choice.label);
        if (ImGui::Selectable(label.c_str(), choice.value == stored)) stored = std::string(choice.value);
    }
}

void cookie_browser_combo(std::string& stored) {
    ImGui::SetNextItemWidth(kComboWidth);
    const std::string face(cookie_browser_label(stored));
    // The closed face falls back to the first choice's label when the stored value matches no
    // choice.
    if (begin_dropdown("##cookie-browser", face.c_str())) {
        show_cookie_browser_options(stored);
        ImGui::EndCombo();
    }
}

}  // namespace

void show_video_audio_card(const Palette& palette, Settings& settings, MainApp& app) {
    show_setting_row(palette, "Sign-in cookies for private or age-restricted videos", RowEnd::Hairline,
                     [&](RowControls& controls) {
                         controls.add({kComboWidth, ImGui::GetFrameHeight()},
                                      [&] { cookie_browser_combo(settings.media_cookies_browser); });
                     });
    show_setting_row(palette, "Video engine (yt-dlp + ffmpeg)", RowEnd::LastInCard, [&](RowControls& controls) {
        // Added first, so the pill sits at the row's right edge.
        const Response update = controls.add(pill_button_size(kUpdateNow, false, kPillHeight),
                                             [&] { return show_pill_button(palette, kUpdateNow, false, kPillHeight); });
        if (update.clicked) start_video_engine_update(app);
        // Added after the pill, so the text lands to the pill's left; its wording comes from files
        // on disk and is checked on every frame.
        add_row_text(controls, video_tools_status(app.engine->data_dir), palette.text_secondary);
    });
    // Drawn below the last row, inside the card's frame, in the secondary colour at 11.5 points.
    wrapped_text(kSitesHint, kProportionalFamily, 11.5f, palette.text_secondary);
    add_page_space(8.0f);
}

}  // namespace qvn
