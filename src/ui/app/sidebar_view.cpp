/*
 * Maps a sidebar view to the title shown over its list.
 */
#include "ui/app/sidebar_view.hpp"

#include "model/enum_names.hpp"

namespace qvn {

std::string_view sidebar_view_title(SidebarView view) {
    const auto value = static_cast<std::uint8_t>(view);
    // Values 0 through Other are the categories and index the category names directly. Settings
    // (13) falls to the default and gets an empty title.
    if (value <= static_cast<std::uint8_t>(SidebarView::Other)) return kCategoryNames[value];
    switch (view) {
        case SidebarView::AllDownloads:
            return "All Downloads";
        case SidebarView::Downloading:
            return "Downloading";
        case SidebarView::Queue:
            return "Queue";
        case SidebarView::History:
            return "History";
        case SidebarView::Unfinished:
            return "Unfinished";
        default:
            return "";
    }
}

}  // namespace qvn
