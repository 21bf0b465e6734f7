/*
 * Tests the download-list rules that the main window builds its rows and counts from: which
 * records each sidebar view accepts, the count line text, the width classes and their search field
 * widths, search matching, the excluded download, history sorting, the rows a viewport meets, and
 * the one-pass view counts. Each test builds small lists with record(), passes them through a
 * filter function and compares the ids that come back, in order, with the expected ones.
 */
#include "ui/main_window/list/list_filter.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace qvn {
namespace {

// Only the id, status, category, name and address are set; every other field keeps its default, so
// only these can decide a case.
Download record(std::uint64_t id, Status status, Category category, std::string name = "file.bin",
                std::string url = "http://example.test/file.bin") {
    Download d;
    d.id = id;
    d.status = status;
    d.category = category;
    d.file_name = std::move(name);
    d.url = std::move(url);
    return d;
}

TEST(ViewRules, EachViewListsItsRecords) {
    const Download queued = record(1, Status::Queued, Category::Video);
    const Download paused = record(2, Status::Paused, Category::Music);
    const Download failed = record(3, Status::Failed, Category::Other);
    const Download running = record(4, Status::Downloading, Category::Documents);
    const Download connecting = record(5, Status::Connecting, Category::Images);
    const Download done = record(6, Status::Completed, Category::Compressed);
    struct Case {
        SidebarView view;
        std::vector<std::uint64_t> accepted;
    };
    // Unfinished takes the paused and failed records but not the queued one. Settings and the
    // value 12 accept no record at all.
    const Case cases[] = {
        {SidebarView::AllDownloads, {1, 2, 3, 4, 5, 6}}, {SidebarView::Downloading, {4, 5}},
        {SidebarView::Queue, {1}},                       {SidebarView::History, {6}},
        {SidebarView::Unfinished, {2, 3}},               {SidebarView::Video, {1}},
        {SidebarView::Music, {2}},                       {SidebarView::Compressed, {6}},
        {SidebarView::Settings, {}},                     {static_cast<SidebarView>(12), {}},
    };
    // The six records are always tried in the same order, so each expected id list is written in
    // that order.
    for (const Case& c : cases) {
        std::vector<std::uint64_t> accepted;
        for (const Download* d : {&queued, &paused, &failed, &running, &connecting, &done}) {
            if (view_accepts(c.view, *d)) accepted.push_back(d->id);
        }
        EXPECT_EQ(accepted, c.accepted) << static_cast<int>(c.view);
    }
}

TEST(CountLine, ItemsAndRunningDownloads) {
    EXPECT_EQ(format_count_line(0, 0), "0 items");
    EXPECT_EQ(format_count_line(1, 0), "1 item");
    EXPECT_EQ(format_count_line(1, 1), "1 item \u00b7 1 downloading");
    EXPECT_EQ(format_count_line(12, 2), "12 items \u00b7 2 downloading");
}

// One queued record and one downloading: the Queue count stays 1 even though the search leaves no
// row visible.
TEST(CountLine, CountsTheWholeViewWhateverTheSearch) {
    const std::vector<Download> list{record(1, Status::Queued, Category::Other), record(2, Status::Downloading, Category::Video)};
    EXPECT_EQ(view_count(SidebarView::Queue, list), 1u);
    EXPECT_EQ(active_count(list), 1u);
    const ListFilter filter{SidebarView::Queue, std::nullopt, "no such text"};
    EXPECT_TRUE(visible_downloads(list, filter).empty());
}

TEST(WidthClasses, BoundariesAndSearchWidths) {
    struct Case {
        float width;
        int width_class;
        float search;
    };
    // Each boundary is tried from both sides: 674 is still class 0 and 673 is class 1, 592 and 591
    // split classes 1 and 2, and 524 and 523 split classes 2 and 3. Classes 0 and 1 share the 218
    // search width.
    for (const Case& c : {Case{900, 0, 218}, Case{674, 0, 218}, Case{673, 1, 218}, Case{592, 1, 218},
                          Case{591, 2, 150}, Case{524, 2, 150}, Case{523, 3, 120}, Case{100, 3, 120}}) {
        EXPECT_EQ(width_class(c.width), c.width_class) << c.width;
        EXPECT_EQ(search_field_width(width_class(c.width)), c.search) << c.width;
    }
}

TEST(Search, MatchesNameOrAddressIgnoringCaseWithoutTrimming) {
    const std::vector<Download> list{
        record(1, Status::Queued, Category::Other, "Report.PDF", "http://example.test/x"),
        record(2, Status::Queued, Category::Other, "movie.mkv", "http://abc.example.test/m"),
        record(3, Status::Queued, Category::Other, "my file.zip", "http://example.test/z"),
        record(4, Status::Queued, Category::Other, "\u00c9T\u00c9.txt", "http://example.test/e"),
    };
    struct Case {
        std::string search;
        std::vector<std::uint64_t> ids;  // newest first
    };
    // The search is passed through lower_case, as the filter expects it. " file" matches "my
    // file.zip" because the leading space is kept, while "file " matches nothing. The empty search
    // lists every record, highest id first.
    for (const Case& c : {Case{"report", {1}}, Case{"ABC", {2}}, Case{" file", {3}}, Case{"file ", {}},
                          Case{"\u00c9t\u00e9", {4}}, Case{"", {4, 3, 2, 1}}}) {
        const ListFilter filter{SidebarView::AllDownloads, std::nullopt, lower_case(c.search)};
        std::vector<std::uint64_t> ids;
        for (const Download* d : visible_downloads(list, filter)) ids.push_back(d->id);
        EXPECT_EQ(ids, c.ids) << "search \"" << c.search << "\"";
    }
}

TEST(Search, ExcludedDownloadIsLeftOutOfTheRows) {
    const std::vector<Download> list{record(1, Status::Downloading, Category::Other), record(2, Status::Queued, Category::Other)};
    // The second field, 1, is the excluded id, so only the queued record stays.
    const ListFilter filter{SidebarView::AllDownloads, 1, ""};
    const auto visible = visible_downloads(list, filter);
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->id, 2u);
}

TEST(Sorting, HistoryByFinishTimeNewestFirstUnfinishedLast) {
    using namespace std::chrono;
    std::vector<Download> list;
    for (std::uint64_t id : {1, 2, 3, 4}) list.push_back(record(id, Status::Completed, Category::Other));
    const DateTime::Instant t0{seconds(1'700'000'000)};
    list[0].finished = DateTime(t0 + seconds(10));
    list[1].finished = std::nullopt;
    list[2].finished = DateTime(t0 + seconds(30));
    list[3].finished = DateTime(t0 + seconds(10));  // equal times keep list order
    std::vector<std::uint64_t> ids;
    for (const Download* d : visible_downloads(list, ListFilter{SidebarView::History, std::nullopt, ""})) ids.push_back(d->id);
    // 3 finished latest (t0+30). 1 and 4 tie at t0+10 and keep their list order. 2 has no finish
    // time and goes last.
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{3, 1, 4, 2}));
}

TEST(RowRange, OnlyRowsMeetingTheViewport) {
    struct Case {
        float top, bottom;
        std::size_t count;
        RowRange range;
    };
    const float pitch = 68.0f;
    // With 12 rows, the viewport 600 to 1100 gives 2 to 12. With 3 rows the range ends at 3, and
    // with no rows it is empty.
    for (const Case& c : {Case{0, 500, 10'000, {0, 9}}, Case{680, 1180, 10'000, {10, 19}},
                          Case{0, 500, 3, {0, 3}}, Case{600, 1100, 12, {2, 12}}, Case{0, 500, 0, {0, 0}}}) {
        EXPECT_EQ(visible_row_range(c.top, c.bottom, pitch, c.count), c.range) << c.top << " " << c.count;
    }
}

}  // namespace
}  // namespace qvn

namespace qvn {
namespace {

TEST(ViewCounts, OnePassAgreesWithEachViewsRule) {
    std::vector<Download> list;
    // Status i%6 and category i%7 cycle together. Because 6 and 7 share no factor, the 60 records
    // cover all 42 pairs.
    for (std::uint64_t i = 0; i < 60; ++i) {
        list.push_back(record(i + 1, static_cast<Status>(i % 6), static_cast<Category>(i % 7)));
    }
    const ViewCounts counts = count_views(list);
    // Views 0 to 13 are checked, except 12.
    for (std::uint8_t v = 0; v <= 13; ++v) {
        if (v == 12) continue;
        const auto view = static_cast<SidebarView>(v);
        EXPECT_EQ(counts.of(view), view_count(view, list)) << int(v);
    }
    EXPECT_EQ(counts.active, active_count(list));
}

}  // namespace
}  // namespace qvn
