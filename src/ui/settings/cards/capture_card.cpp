/*
 * Draws the Capture card as a table of labelled switches. Each switch is bound by reference to one
 * Settings flag, so a flip writes straight into the caller's settings.
 */
#include "ui/settings/cards/capture_card.hpp"

#include <iterator>

#include "ui/settings/setting_row.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

void show_capture_card(const Palette& palette, Settings& settings, MainApp&) {
    struct SwitchRow {
        const char* label;
        // This is a reference, so the switch edits the setting itself rather than a copy.
        bool& on;
    };
    const SwitchRow rows[] = {
        {"Watch the clipboard for download links", settings.clipboard_monitor},
        {"Small rename / location window for browser downloads", settings.quick_popup},
        {"Show a popup when a download finishes (while in the tray)", settings.finish_popup},
        {"Ask before downloading a copied link", settings.confirm_clipboard_downloads},
        {"Confirm downloads sent by the browser", settings.confirm_browser_downloads},
        {"Show Download video pop-up on videos", settings.video_popup},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Only the final row closes the card; every other row draws a hairline.
        const RowEnd end = i + 1 == std::size(rows) ? RowEnd::LastInCard : RowEnd::Hairline;
        show_setting_row(palette, rows[i].label, end, [&](RowControls& controls) {
            add_row_switch(palette, controls, rows[i].on);
        });
    }
}

}  // namespace qvn
