#pragma once
// Which downloads each view lists, the counts and texts of the list's top bar, the order of the
// rows and the range of rows that meets the viewport: pure functions over the frame's copy.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/download.hpp"
#include "ui/app/sidebar_view.hpp"

namespace qvn {

bool view_accepts(SidebarView view, const Download& download);

// How many downloads each view lists (indexed by the view's number) and how many are active,
// counted in one pass over the list.
struct ViewCounts {
    std::size_t by_view[14] = {};
    std::size_t active = 0;
    std::size_t of(SidebarView view) const { return by_view[static_cast<std::size_t>(view) % 14]; }
};
ViewCounts count_views(std::span<const Download> downloads);
std::size_t view_count(SidebarView view, std::span<const Download> downloads);
std::size_t active_count(std::span<const Download> downloads);

// "12 items · 2 downloading", "1 item", "0 items".
std::string format_count_line(std::size_t view_count, std::size_t active_count);

// 0 from 674 points of width, 1 from 592, 2 from 524, else 3.
int width_class(float available_width);
float search_field_width(int width_class);

// The text lower-cased character by character (simple case mapping).
std::string lower_case(std::string_view text);
std::string upper_case(std::string_view text);

struct ListFilter {
    SidebarView view = SidebarView::AllDownloads;
    std::optional<std::uint64_t> excluded_id;
    std::string needle;  // the search text, lower-cased, not trimmed
};
bool filter_accepts(const ListFilter& filter, const Download& download);

// The visible rows: references in list order, filtered, then sorted for the view (History by
// finish time newest first with unfinished last, every other view by id newest first).
std::vector<const Download*> visible_downloads(std::span<const Download> downloads, const ListFilter& filter);

struct RowRange {
    std::size_t first = 0;
    std::size_t last = 0;  // exclusive
    bool operator==(const RowRange&) const = default;
};
// The rows of pitch `pitch` that meet the viewport top..bottom of a list of `count` rows.
RowRange visible_row_range(float viewport_top, float viewport_bottom, float pitch, std::size_t count);

}  // namespace qvn
