#pragma once
// The rows of the download list: badge, name, progress, status line, hover buttons, clicks and
// the context menu. Every click becomes a UiAction.

#include <cstdint>
#include <optional>
#include <span>

#include "model/download.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/main_window/ui_action.hpp"
#include "ui/theme.hpp"

namespace qvn {

inline constexpr float kRowHeight = 62.0f;

// Draws rows first..last-1 of `visible`, the layout cursor at the top of row `first`.
void show_download_row(std::span<const Download* const> visible, RowRange range, const Palette& palette,
                       std::optional<std::uint64_t> selection, bool settled, UiActions& actions);

}  // namespace qvn
