#pragma once
// The list's top bar, right to left: search field, theme and Settings buttons, list tools, the
// New Download button and the view's title with the count line.

#include <string>

#include "model/settings.hpp"
#include "ui/app/main_app.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct TopBarInput {
    std::string count_line;
    float search_width = 218.0f;
    int width_class = 0;
    bool dark = false;
    bool any_active = false;
    bool queue_stopped = false;
};

void show_list_top_bar(MainApp& app, const Palette& palette, const TopBarInput& input);

}  // namespace qvn
