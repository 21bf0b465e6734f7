/*
 * Lays out the Settings page as one column of cards in a fixed order, inside a width capped at
 * kSettingsPageMaxWidth. Cards sharing the (palette, settings, app) signature go through
 * full_width_card. Browser and Appearance take other arguments and are drawn as content-width
 * cards through their own lambdas.
 */
#include "ui/settings/settings_page.hpp"

#include <algorithm>

#include "imgui.h"
#include "ui/settings/cards/about_card.hpp"
#include "ui/settings/cards/appearance_card.hpp"
#include "ui/settings/cards/browser_card.hpp"
#include "ui/settings/cards/capture_card.hpp"
#include "ui/settings/content_width.hpp"
#include "ui/settings/cards/downloads_card.hpp"
#include "ui/settings/cards/networks_card.hpp"
#include "ui/settings/cards/schedule_card.hpp"
#include "ui/settings/settings_card.hpp"
#include "ui/settings/cards/speed_card.hpp"
#include "ui/settings/cards/video_audio_card.hpp"

namespace qvn {

namespace {

constexpr float kSpaceAfterPage = 20.0f;

using CardBody = void (*)(const Palette&, Settings&, MainApp&);

// Turns any card with the shared signature into a full-width card body.
void full_width_card(const Palette& palette, const char* title, CardBody body, Settings& settings, MainApp& app) {
    show_settings_card(palette, title, CardWidth::Full, [&] { body(palette, settings, app); });
}

}  // namespace

// For example, 900 points available gives 680, and 500 gives 500.
float settings_page_width(float available) { return std::min(available, kSettingsPageMaxWidth); }

void show_settings_page(const Palette& palette, Settings& settings, MainApp& app) {
    // Held for the whole function, so every card measures its width against the capped page.
    ScopedContentWidth page(settings_page_width(ImGui::GetContentRegionAvail().x));
    full_width_card(palette, "Downloads", show_downloads_card, settings, app);
    full_width_card(palette, "Speed", show_speed_card, settings, app);
    full_width_card(palette, "Schedule", show_schedule_card, settings, app);
    full_width_card(palette, "Capture", show_capture_card, settings, app);
    full_width_card(palette, "Video & Audio", show_video_audio_card, settings, app);
    full_width_card(palette, "Networks", show_networks_card, settings, app);
    show_settings_card(palette, "Browser", CardWidth::Content, [&] { show_browser_integration_card(app, palette); });
    show_settings_card(palette, "Appearance", CardWidth::Content, [&] {
        // The Appearance card gets a bundle of settings fields instead of the whole Settings.
        show_appearance_card(palette, {settings.vibrancy, settings.theme, settings.dark_style, settings.accent,
                                       settings.reduce_motion, settings.ui_scale});
    });
    full_width_card(palette, "About", show_about_card, settings, app);
    add_page_space(kSpaceAfterPage);
}

}  // namespace qvn
