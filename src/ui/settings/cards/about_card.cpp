/*
 * Draws the About card in two rows: the product name with its version, and an app data row whose
 * Show Folder pill opens the engine's data folder through show_data_folder.
 */
#include "ui/settings/cards/about_card.hpp"

#include <fmt/format.h>

#include "ui/app/main_app.hpp"
#include "ui/settings/card_actions.hpp"
#include "ui/settings/row_text.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

namespace {

constexpr float kPillHeight = 28.0f;
constexpr const char* kShowFolder = "Show Folder";

}  // namespace

void show_about_card(const Palette& palette, Settings&, MainApp& app) {
    show_setting_row(palette, kProductName, RowEnd::Hairline, [&](RowControls& controls) {
        add_row_text(controls, fmt::format("Version {}", kProductVersion), palette.text_secondary);
    });
    show_setting_row(palette, "App data (downloads list, settings, video tools)", RowEnd::LastInCard,
                     [&](RowControls& controls) {
                         // The pill's size goes in first and the drawing lambda's Response comes
                         // back through controls.add, so the click is read after the row has
                         // placed it.
                         const Response show = controls.add(pill_button_size(kShowFolder, false, kPillHeight), [&] {
                             return show_pill_button(palette, kShowFolder, false, kPillHeight);
                         });
                         if (show.clicked) show_data_folder(app);
                     });
}

}  // namespace qvn
