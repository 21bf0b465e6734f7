#include "ui/settings/settings_page.hpp"

#include "imgui.h"
#include "ui/widget_item.hpp"
#include "ui/widgets.hpp"

namespace qvn {

void show_settings_page(const Palette& palette, Settings&, MainApp&) {
    add_text_label(palette, "The settings page comes in a later version of Quorvane.");
}

}  // namespace qvn
