#pragma once
// What the central panel shows: a category, one of the library views, or the Settings page.

#include <cstdint>
#include <string_view>

namespace qvn {

enum class SidebarView : std::uint8_t {
    Video = 0,
    Music = 1,
    Documents = 2,
    Compressed = 3,
    Programs = 4,
    Images = 5,
    Other = 6,
    AllDownloads = 7,
    Downloading = 8,
    Queue = 9,
    History = 10,
    Unfinished = 11,
    Settings = 13,
};

// The title of a list view ("All Downloads", a category name, ...); empty for Settings.
std::string_view sidebar_view_title(SidebarView view);

}  // namespace qvn
