#pragma once
// The central panel's content: the Settings view with its write-back, or the list view with the
// top bar, the speed card and the filtered, sorted rows (or the empty state).

#include <span>

#include "model/download.hpp"
#include "model/settings.hpp"
#include "ui/app/main_app.hpp"
#include "ui/main_window/list/list_filter.hpp"
#include "ui/main_window/ui_action.hpp"
#include "ui/theme.hpp"

namespace qvn {

struct ContentInput {
    Settings settings;  // the frame's copy, edited in the Settings view
    std::span<const Download> downloads;
    const ViewCounts* counts = nullptr;
    bool queue_stopped = false;
    SteadyTime now;
};

// True while the list has not been scrolled in the last 250 ms (hover effects are shown then).
bool list_settled(const std::optional<SteadyTime>& last_scroll_at, SteadyTime now);

void show_main_content(MainApp& app, const Palette& palette, ContentInput input, UiActions& actions);

}  // namespace qvn
