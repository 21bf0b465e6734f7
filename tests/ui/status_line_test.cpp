/*
 * Checks format_download_status_line for each status with tables of downloads and expected lines.
 * Running and waiting lines depend only on the download's fields. Completed lines also need a file
 * on disk and a fixed time zone, so a fixture writes movie.mkv and sets TZ to UTC, then restores
 * the old zone afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "support/temp_dir.hpp"
#include "ui/status_line.hpp"

namespace qvn {
namespace {

// Sizes are given in binary units, and a whole MiB shows as "MB": 5 * kMiB appears as "5.0 MB".
constexpr std::uint64_t kMiB = 1024 * 1024;

Download make(Status status, std::optional<std::uint64_t> total, std::uint64_t downloaded) {
    Download d;
    d.status = status;
    d.total = total;
    d.downloaded = downloaded;
    return d;
}

TEST(StatusLineTest, RunningAndWaitingDownloads) {
    struct Case {
        const char* name;
        Download download;
        std::string expected;
    };
    std::vector<Case> cases;
    cases.push_back({"queued, nothing yet", make(Status::Queued, 10 * kMiB, 0), "Queued"});
    cases.push_back({"queued, resumed, size unknown", make(Status::Queued, std::nullopt, 5 * kMiB), "Queued · 5.0 MB"});
    {
        Download d = make(Status::Queued, 4 * kMiB, 3 * kMiB);
        // 3 MiB downloaded plus 2 MiB live makes 5 MiB, above the 4 MiB total, so both sides show
        // 4.0 MB.
        d.live_bytes = 2 * kMiB;  // more than the total: capped
        cases.push_back({"queued, capped", d, "Queued · 4.0 MB of 4.0 MB"});
    }
    cases.push_back({"connecting", make(Status::Connecting, std::nullopt, 0), "Connecting…"});
    {
        Download d = make(Status::Connecting, std::nullopt, 0);
        d.status_text = "Fetching video info";
        cases.push_back({"connecting with a step text", d, "Fetching video info"});
    }
    {
        Download d = make(Status::Downloading, 100 * kMiB, 40 * kMiB);
        d.status_text = "Merging audio";
        cases.push_back({"downloading with a step text", d, "Merging audio"});
    }
    cases.push_back({"downloading at 0 B/s", make(Status::Downloading, 100 * kMiB, 0), "0 B of 100 MB · 0 B/s"});
    {
        Download d = make(Status::Downloading, 100 * kMiB, 40 * kMiB);
        d.live_bytes = 10 * kMiB;
        d.speed_bps = 1024.0 * 1024.0;
        d.open_connections = 8;
        // 40 + 10 = 50 MiB done. The other 50 MiB at 1 MiB/s leaves 50 seconds.
        cases.push_back({"downloading, all parts", d, "50.0 MB of 100 MB · 1.0 MB/s · 50s left · 8 connections"});
    }
    {
        Download d = make(Status::Downloading, 100 * kMiB, 40 * kMiB);
        d.speed_bps = 2048.0;
        d.open_connections = 1;
        // 60 MiB is 62914560 bytes; at 2048 B/s that takes 30720 s, which is 8h 32m.
        cases.push_back({"one connection, long time left", d, "40.0 MB of 100 MB · 2.0 KB/s · 8h 32m left · 1 connection"});
    }
    {
        Download d = make(Status::Downloading, std::nullopt, 3 * kMiB);
        d.speed_bps = 5000.0;
        // 5000 / 1024 = 4.88, shown as 4.9 KB/s. With no total there is no "of" part and no time
        // left.
        cases.push_back({"unknown size: no time left", d, "3.0 MB · 4.9 KB/s"});
    }
    {
        Download d = make(Status::Downloading, 0, 0);
        d.speed_bps = 100.0;
        cases.push_back({"zero total", d, "0 B of 0 B · 100 B/s · 0s left"});
    }
    {
        Download d = make(Status::Downloading, 10, 0);
        d.speed_bps = std::nan("");
        // A speed that is not a number, and one below a byte per second, both show 0 B/s and give
        // no time left.
        cases.push_back({"speed not a number", d, "0 B of 10 B · 0 B/s"});
    }
    {
        Download d = make(Status::Downloading, 10, 0);
        d.speed_bps = 0.5;
        cases.push_back({"speed below one byte", d, "0 B of 10 B · 0 B/s"});
    }
    // 50 of 200 MiB is 25%.
    cases.push_back({"paused with a size", make(Status::Paused, 200 * kMiB, 50 * kMiB), "Paused · 25% · 50.0 MB of 200 MB"});
    cases.push_back({"paused, size unknown", make(Status::Paused, std::nullopt, 50 * kMiB), "Paused · 50.0 MB"});
    cases.push_back({"paused, total zero", make(Status::Paused, 0, 0), "Paused · 0 B of 0 B"});
    // 996 of 1000 is 99.6%, which rounds to 100%.
    cases.push_back({"paused, rounding", make(Status::Paused, 1000, 996), "Paused · 100% · 996 B of 1000 B"});
    {
        Download d = make(Status::Failed, std::nullopt, 0);
        d.error = "Connection timed out";
        cases.push_back({"failed", d, "Failed — Connection timed out"});
    }
    cases.push_back({"failed without a text", make(Status::Failed, std::nullopt, 0), "Failed — "});
    {
        Download d = make(Status::Failed, std::nullopt, 0);
        d.status_text = "ignored";
        // The step text only replaces the line while a download is connecting or downloading.
        cases.push_back({"step text only while running", d, "Failed — "});
    }
    for (const Case& c : cases) EXPECT_EQ(format_download_status_line(c.download), c.expected) << c.name;
}

// Completed lines show the finish time in local time; the zone is fixed for the test.
class CompletedStatusLineTest : public ::testing::Test {
protected:
    // Saves the old TZ, if any, so TearDown can put it back. UTC0 makes local time equal UTC, and
    // tzset applies the change. The file is written so that completed downloads named movie.mkv
    // find it.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz != nullptr) saved_tz_ = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
        test::write_file(dir_ / "movie.mkv", "data");
    }
    void TearDown() override {
        if (saved_tz_) {
            setenv("TZ", saved_tz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // 1536 MiB shows as "1.5 GB". active_ms drives the "Finished in" part.
    Download completed(const char* name, std::uint64_t active_ms) const {
        Download d = make(Status::Completed, 1536 * kMiB, 1536 * kMiB);
        d.dir = dir_.path();
        d.file_name = name;
        d.active_ms = active_ms;
        // 2026-03-05 09:07:00 UTC
        d.finished = DateTime(DateTime::Instant(std::chrono::seconds(1772701620)));
        return d;
    }

    test::TempDir dir_{"qvn-status"};
    std::optional<std::string> saved_tz_;
};

TEST_F(CompletedStatusLineTest, CompletedLines) {
    // 754000 ms is 754 s, shown as 12m 34s. 999 ms, under a second, drops the part; 1000 ms shows
    // 1s.
    EXPECT_EQ(format_download_status_line(completed("movie.mkv", 754000)), "Finished in 12m 34s · 1.5 GB · Mar  5, 09:07");
    EXPECT_EQ(format_download_status_line(completed("movie.mkv", 999)), "1.5 GB · Mar  5, 09:07");
    EXPECT_EQ(format_download_status_line(completed("movie.mkv", 1000)), "Finished in 1s · 1.5 GB · Mar  5, 09:07");
    Download unknown = completed("movie.mkv", 0);
    unknown.total.reset();
    unknown.downloaded = 4;
    unknown.live_bytes = 100;  // not counted once complete
    unknown.finished.reset();
    // With no total and no finish time, only the 4 downloaded bytes show; live bytes are left out
    // and the date after the separator is empty.
    EXPECT_EQ(format_download_status_line(unknown), "4 B · ");
}

TEST_F(CompletedStatusLineTest, FinishDateIsShownInTheOffsetItWasRecordedWith) {
    // Whatever the zone now is, the finish shows the wall-clock time where the download ended.
    setenv("TZ", "CET-1", 1);
    tzset();
    struct Case {
        std::chrono::minutes offset;
        const char* shown;
    };
    const Case cases[] = {
        {std::chrono::hours(9), "Mar  5, 18:07"},
        {-std::chrono::minutes(210), "Mar  5, 05:37"},
        {-std::chrono::hours(10), "Mar  4, 23:07"},
        {std::chrono::minutes(0), "Mar  5, 09:07"},
    };
    for (const Case& c : cases) {
        Download d = completed("movie.mkv", 0);
        d.finished = DateTime(d.finished->instant, c.offset);
        EXPECT_EQ(format_download_status_line(d), std::string("1.5 GB · ") + c.shown) << c.offset.count();
    }
}

TEST_F(CompletedStatusLineTest, MissingFileOrFolder) {
    // gone.mkv was never written, and the second case points at a folder that does not exist; both
    // give the same line.
    EXPECT_EQ(format_download_status_line(completed("gone.mkv", 754000)), "File was moved or deleted");
    Download no_folder = completed("movie.mkv", 0);
    no_folder.dir = dir_ / "missing";
    EXPECT_EQ(format_download_status_line(no_folder), "File was moved or deleted");
}

}  // namespace
}  // namespace qvn
