/*
 * Checks the pure text and layout helpers behind the main window's side panel, details panel, list
 * view and wheel scrolling. Each helper is called directly with hand-built Settings, Download
 * records or time points, and its result is compared to an exact string or number. No frame is
 * drawn. details_record builds the download the details tests share, and value_of finds one
 * labelled row in its output.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ui/main_window/details_panel.hpp"
#include "ui/main_window/list/list_view.hpp"
#include "ui/main_window/sidebar/side_panel.hpp"
#include "ui/widgets/wheel_scroll.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

// 1536 B/s reads as 1.5 KB/s, so a KB here is 1024 bytes. That agrees with speed_limit_kib = 1
// showing as 1.0 KB/s.
TEST(SidePanel, FooterTexts) {
    EXPECT_EQ(total_speed_text(0.0), "Idle");
    EXPECT_EQ(total_speed_text(1536.0), "\u2193 1.5 KB/s");
    Settings settings;
    EXPECT_EQ(global_limit_text(settings), "No speed limit");
    settings.speed_limit_kib = 1;
    EXPECT_EQ(global_limit_text(settings), "Limited to 1.0 KB/s");
    // There are two spaces between the network name and its speed.
    EXPECT_EQ(network_speed_text("wlan0", 0.0), "wlan0  0 B/s");
}

// While bond_networks is off, nothing is listed even though eth0 has traffic. Once it is on, only
// names in settings.networks are kept: usb0 is dropped despite its 5.0, and idle wlan0 stays.
TEST(SidePanel, OnlyChosenNetworksWhileCombining) {
    Settings settings;
    settings.networks = {"eth0", "wlan0"};
    const std::vector<std::pair<std::string, double>> speeds{{"eth0", 10.0}, {"usb0", 5.0}, {"wlan0", 0.0}};
    EXPECT_TRUE(shown_network_speeds(settings, speeds).empty());
    settings.bond_networks = true;
    const auto shown = shown_network_speeds(settings, speeds);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "eth0");
    EXPECT_EQ(shown[1].first, "wlan0");
}

// A queued Music download is counted under All Downloads and Queue among the library rows, and
// only under Music among the category rows. The row label is streamed so a failure names the row.
TEST(SidePanel, QueuedDownloadCountsInAllQueueAndItsCategory) {
    Download d;
    d.status = Status::Queued;
    d.category = Category::Music;
    const std::vector<Download> list{d};
    for (const SidebarRow& row : library_rows(Palette{})) {
        const bool counted = row.view == SidebarView::AllDownloads || row.view == SidebarView::Queue;
        EXPECT_EQ(sidebar_count(row.view, list), counted ? 1u : 0u) << row.label;
    }
    for (const SidebarRow& row : category_rows()) {
        EXPECT_EQ(sidebar_count(row.view, list), row.view == SidebarView::Music ? 1u : 0u) << row.label;
    }
}

// Status, total, speed and segments keep their defaults, so each test sets only what it checks.
Download details_record() {
    Download d;
    d.url = "http://example.test/a.iso";
    d.dir = "/data/down";
    d.file_name = "a.iso";
    d.connections = 8;
    d.open_connections = 3;
    d.resumable = true;
    d.added = DateTime(DateTime::Instant(std::chrono::seconds(1'700'000'000)));
    return d;
}

// The first row with a matching label wins. "(none)" stands for a missing row, so tests can assert
// that a row is absent.
std::string value_of(const DetailRows& rows, const std::string& label) {
    for (const auto& [l, v] : rows) {
        if (l == label) return v;
    }
    return "(none)";
}

TEST(DetailsPanel, Columns) {
    Download d = details_record();
    d.status = Status::Downloading;
    EXPECT_EQ(value_of(details_left_column(d), "Saved to"), "/data/down/a.iso");
    EXPECT_EQ(value_of(details_left_column(d), "Connections"), "3 active of 8 \u00b7 resumable");
    EXPECT_EQ(value_of(details_left_column(d), "Networks"), "(none)");
    // With no total the size reads "Unknown", and the time left cannot be worked out either.
    EXPECT_EQ(value_of(details_right_column(d), "Size"), "Unknown");
    EXPECT_EQ(value_of(details_right_column(d), "Time left"), "Calculating\u2026");
    d.total = 10'000;
    d.speed_bps = 0.5;
    // A known size with a speed of 0.5 B/s is still shown as calculating rather than as a huge
    // estimate.
    EXPECT_EQ(value_of(details_right_column(d), "Time left"), "Calculating\u2026");
    d.speed_bps = 100.0;
    d.downloaded = 4'000;
    // (10000 - 4000) bytes at 100 B/s is 60 s, shown as "1m 0s".
    EXPECT_EQ(value_of(details_right_column(d), "Time left"), "1m 0s");
    d.error = "Disk error: full";
    // A set error overrides the Downloading status and is appended after "Failed —".
    EXPECT_EQ(value_of(details_right_column(d), "Status"), "Failed \u2014 Disk error: full");
}

// The Took row appears only with finished set and at least 1000 active milliseconds: 999 hides it,
// and 61000 gives "1m 1s".
TEST(DetailsPanel, TookOnlyForAFinishedRecordOfASecondOrMore) {
    Download d = details_record();
    d.status = Status::Paused;
    d.finished = d.added;
    d.active_ms = 999;
    EXPECT_EQ(value_of(details_right_column(d), "Took"), "(none)");
    d.active_ms = 61'000;
    EXPECT_EQ(value_of(details_right_column(d), "Took"), "1m 1s");
}

TEST(DetailsPanel, NetworkShares) {
    Download d = details_record();
    // 3 MiB and 1 MiB split as 75% and 25%. A network with zero bytes is still listed at 0%, and
    // the order is kept as given.
    d.network_bytes = {{"eth0", 3u << 20}, {"wlan0", 1u << 20}, {"usb0", 0}};
    EXPECT_EQ(value_of(details_left_column(d), "Networks"), "eth0 75% \u00b7 wlan0 25% \u00b7 usb0 0%");
}

TEST(DetailsPanel, SegmentMap) {
    Download d = details_record();
    d.status = Status::Downloading;
    EXPECT_FALSE(segment_map(d).has_value());  // no size
    d.total = 1000;
    EXPECT_FALSE(segment_map(d).has_value());  // no segments
    // Three segments yield one filled span ending at a quarter of the total, and the boundaries
    // are just 0 and 0.5.
    d.segments = {Segment{0, 500, 250}, Segment{500, 1000, 500}, Segment{0, Segment::kUnknownEnd, 10}};
    const auto map = segment_map(d);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->filled.size(), 1u);
    EXPECT_FLOAT_EQ(map->filled[0].to, 0.25f);
    EXPECT_EQ(map->boundaries, (std::vector<float>{0.0f, 0.5f}));
    // A completed download gets no map, even though it has a size and segments.
    d.status = Status::Completed;
    EXPECT_FALSE(segment_map(d).has_value());
}

// The clock is pushed 100 h past its epoch so that subtracting milliseconds stays valid. The list
// counts as settled with no stored scroll, or strictly more than 250 ms after it.
TEST(ListView, SettledAfterAQuarterSecondWithoutScrolling) {
    const auto now = std::chrono::steady_clock::time_point{} + 100h;
    EXPECT_TRUE(list_settled(std::nullopt, now));
    EXPECT_FALSE(list_settled(now - 250ms, now));
    EXPECT_TRUE(list_settled(now - 251ms, now));
    // A stored instant ahead of now is treated as not settled.
    EXPECT_FALSE(list_settled(now + 1s, now));  // a clock behind the stored instant
}

// One wheel step is 110 points. A negative step moves the offset down, and the result is clamped
// between 0 and the second argument: 50 - 110 gives 0, and 1950 + 110 gives 2000.
TEST(WheelScroll, OneLineMoves110Points) {
    EXPECT_FLOAT_EQ(wheel_scrolled_offset(500.0f, 2000.0f, -1.0f), 610.0f);
    EXPECT_FLOAT_EQ(wheel_scrolled_offset(500.0f, 2000.0f, 1.0f), 390.0f);
    EXPECT_FLOAT_EQ(wheel_scrolled_offset(50.0f, 2000.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(wheel_scrolled_offset(1950.0f, 2000.0f, -1.0f), 2000.0f);
}

}  // namespace
}  // namespace qvn
