#pragma once
// What a download row offers for its status: the round hover buttons and the context menu, and
// the text of its type badge.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/download.hpp"
#include "ui/main_window/ui_action.hpp"
#include "ui/painting/color.hpp"
#include "ui/painting/glyphs.hpp"

namespace qvn {

struct RowButton {
    std::string_view label;  // also the tooltip
    GlyphKind glyph;
    bool warning_colour = false;
    UiAction action;
};

struct RowMenuItem {
    std::string_view label;  // empty: a separator
    bool danger = false;
    std::optional<UiAction> action;
};

// The file's path: the record's folder joined with its name.
std::filesystem::path download_path(const Download& download);

std::vector<RowButton> row_hover_buttons(const Download& download);
std::vector<RowMenuItem> row_menu_items(const Download& download);

// The part of the name after its last "." upper-cased and cut to 4 characters; "FILE" without a ".".
std::string badge_text(std::string_view file_name);

// The colour of a category's badge and side-panel tile.
Rgba category_colour(Category category);

}  // namespace qvn
