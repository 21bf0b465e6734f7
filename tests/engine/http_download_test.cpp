// End-to-end downloads through the engine against the local test server; every file is compared
// byte for byte with what the server sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <ostream>

#include "download_fixture.hpp"
#include "engine/files/part_file.hpp"

namespace qvn::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1'048'576;

// resumable is the flag the finished record must report. It is false for a route without ranges
// and also for the empty file, whose ranges are refused.
struct TransferCase {
    const char* name;
    RouteConfig route;
    std::uint8_t connections;
    bool resumable;
};
// Makes GoogleTest show the case's name in output instead of the struct's bytes.
void PrintTo(const TransferCase& c, std::ostream* out) { *out << c.name; }

class TransferTest : public DownloadFixture, public ::testing::WithParamInterface<TransferCase> {};

// A completed record has an empty segment plan and no part file left beside the final file. Totals
// and downloaded must both equal the route's size.
TEST_P(TransferTest, ArrivesByteForByte) {
    const TransferCase& c = GetParam();
    const Download done = download(c.route, c.connections);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(done.file_name, "file.bin");
    EXPECT_EQ(done.total, c.route.size);
    EXPECT_EQ(done.downloaded, c.route.size);
    EXPECT_EQ(done.resumable, c.resumable);
    EXPECT_TRUE(done.segments.empty());
    EXPECT_EQ(file("file.bin"), expected_bytes(c.route.seed, 0, c.route.size));
    EXPECT_FALSE(path_exists(downloads / "file.bin.qvnpart"));
}

// The seed is derived from the size, so routes of different sizes serve different bytes.
// expected_bytes(seed, 0, size) is what every downloaded file is compared against.
RouteConfig route_of(std::uint64_t size, bool ranges = true, BodyFraming framing = BodyFraming::content_length) {
    RouteConfig route;
    route.size = size;
    route.seed = size + 7;
    route.ranges = ranges;
    route.framing = framing;
    return route;
}

// The sizes sit a few bytes past whole mebibytes. With 8 connections on 2 MiB + 3 bytes there are
// more workers than mebibytes. In the NoRanges and UnknownSize cases, four connections are asked
// for, yet the record must still report not resumable. Chunked framing gives no length up front,
// but total must equal the size at the end.
INSTANTIATE_TEST_SUITE_P(
    Downloads, TransferTest,
    ::testing::Values(
        // Segment ends that fall inside a write batch: each body ends with a partly filled buffer.
        TransferCase{"Ranges", route_of(5 * kMiB + 12'345), 4, true},
        TransferCase{"OneConnection", route_of(2 * kMiB + 1), 1, true},
        TransferCase{"MoreConnectionsThanMebibytes", route_of(2 * kMiB + 3), 8, true},
        TransferCase{"NoRanges", route_of(3'000'000, false), 4, false},
        TransferCase{"UnknownSize", route_of(1'234'567, false, BodyFraming::chunked), 4, false},
        // An empty file refuses every range (416); it is asked again without one.
        TransferCase{"EmptyFile", route_of(0), 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With one connection, a ranged 3 MiB file takes exactly one request: the opening request is also
// the body of the only segment. With four connections the first request is the open-ended
// "bytes=0-", and it counts as the request for the 0 MiB start.
TEST_F(DownloadFixture, FreshStartReusesTheProbeAsTheFirstRange) {
    server.route("/one", route_of(3 * kMiB));
    const std::uint64_t single = add("/one", 1, "one.bin");
    start(single);
    ASSERT_EQ(finished(single).status, Status::Completed);
    EXPECT_EQ(server.requests("/one").size(), 1u);

    server.route("/four", route_of(4 * kMiB));
    const std::uint64_t four = add("/four", 4, "four.bin");
    start(four);
    ASSERT_EQ(finished(four).status, Status::Completed);
    // Starts are optionals, so a request without a Range header can never be counted as a planned
    // start.
    const auto starts = range_starts("/four");
    // Splits may add requests inside a segment, but every planned start is asked exactly once.
    for (std::uint64_t planned : {0 * kMiB, 1 * kMiB, 2 * kMiB, 3 * kMiB}) {
        EXPECT_EQ(std::count(starts.begin(), starts.end(), planned), 1) << planned;
    }
    EXPECT_EQ(server.requests("/four").front().header("Range"), "bytes=0-");
}

TEST_F(DownloadFixture, DroppedConnectionsResumeWhereTheyStopped) {
    RouteConfig route = route_of(4 * kMiB);
    // The first three requests, the probe included, are cut after 100,000 body bytes. Only the
    // probe's retry can start at exactly 100,000; the other cut segments resume at their own start
    // plus 100,000.
    route.drop = Drop{.after_body_bytes = 100'000, .applies_to = {.first_requests = 3}};
    const Download done = download(route, 4);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(file("file.bin"), expected_bytes(route.seed, 0, route.size));
    EXPECT_EQ(done.downloaded, route.size);
    // The dropped probe's bytes were kept: the first range is asked again from where it broke.
    const auto starts = range_starts("/file");
    EXPECT_EQ(std::count(starts.begin(), starts.end(), 100'000u), 1);
}

TEST_F(DownloadFixture, WorkersRefusedWith503RetireAndTheOthersFinish) {
    RouteConfig route = route_of(8 * kMiB);
    // Only two connections are served at once; the others get 503. rejected_count above zero below
    // proves some worker was refused, yet the file still arrives whole.
    route.max_connections = 2;
    // Slow enough that every worker has asked before the two served ones are done.
    route.throttle = Throttle{.bytes_per_second = 8 * kMiB};
    const Download done = download(route, 8);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(file("file.bin"), expected_bytes(route.seed, 0, route.size));
    EXPECT_GT(server.rejected_count(), 0u);
}

TEST_F(DownloadFixture, ALoneWorkerGivesUpOn503WithTheServersStatus) {
    RouteConfig route = route_of(2 * kMiB);
    // The probe is cut at 100,000 bytes, and every request starting at 100,000 gets 503. That
    // makes 1 probe + 1 first try + 5 retries = 7 requests. Because the probe brought progress,
    // its 100,000 bytes remain in downloaded.
    route.drop = Drop{.after_body_bytes = 100'000, .applies_to = {.first_requests = 1}};
    route.fail = StatusOverride{.status = 503, .applies_to = {.range_start = 100'000}};
    const Download done = download(route, 1);
    ASSERT_EQ(done.status, Status::Failed);
    EXPECT_EQ(done.error, "Server error 503 Service Unavailable");
    // The dropped probe brought bytes, which is progress; then the range's first try and five
    // retries brought nothing.
    EXPECT_EQ(server.requests("/file").size(), 7u);
    EXPECT_EQ(done.downloaded, 100'000u);
}

TEST_F(DownloadFixture, AFinishedWorkerSplitsTheSlowRangeWhichStopsAtItsNewEnd) {
    RouteConfig route = route_of(8 * kMiB);
    // The second segment's first answer would take 16 s; its split halves are served at full speed.
    route.throttle = Throttle{.bytes_per_second = 256 * 1024, .applies_to = {.range_start = 4 * kMiB}};
    const Download done = download(route, 2);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(file("file.bin"), expected_bytes(route.seed, 0, route.size));
    EXPECT_EQ(done.downloaded, route.size);  // nothing counted twice
    const auto starts = range_starts("/file");
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [](auto start) { return start > 4 * kMiB; }));
}

struct WrongProbeRange {
    const char* name;
    // change alters how the server answers the probe's Range, so its Content-Range does not match
    // what was asked.
    void (*change)(RouteConfig&);
};
void PrintTo(const WrongProbeRange& c, std::ostream* out) { *out << c.name; }

class WrongProbeRangeTest : public DownloadFixture, public ::testing::WithParamInterface<WrongProbeRange> {};

// Nothing is planned or written from a mismatched probe: no segments and no part file remain. The
// count of 6 is one try plus five retries.
TEST_P(WrongProbeRangeTest, WritesNothing) {
    RouteConfig route = route_of(2 * kMiB);
    GetParam().change(route);
    const Download done = download(route, 4);
    ASSERT_EQ(done.status, Status::Failed);
    EXPECT_EQ(done.error, "Server returned the wrong range");
    EXPECT_EQ(server.requests("/file").size(), 6u);  // retried like any soft failure
    EXPECT_TRUE(done.segments.empty());
    EXPECT_FALSE(path_exists(downloads / "file.bin.qvnpart"));
}

INSTANTIATE_TEST_SUITE_P(
    Probe, WrongProbeRangeTest,
    ::testing::Values(WrongProbeRange{"AnotherStart", [](RouteConfig& r) { r.range_start_shift = 1000; }},
                      // "bytes 0-{size}/{size}": a last byte outside the file contradicts itself.
                      WrongProbeRange{"LastByteBeyondTheTotal", [](RouteConfig& r) { r.range_last_shift = 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadFixture, ServerThatCapsItsRangeAnswersStillCompletes) {
    // Every answer brings at most 512 KiB: each one is progress, not a failure against the retries.
    RouteConfig route = route_of(64 * kMiB);
    route.max_range_bytes = 512 * 1024;
    const Download done = download(route, 4);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(done.downloaded, route.size);
    // Compared with EXPECT_TRUE on ==, so a failure does not print two 64 MiB strings; the same
    // reason holds for the other EXPECT_TRUE byte comparisons below.
    EXPECT_TRUE(file("file.bin") == expected_bytes(route.seed, 0, route.size));
}

TEST_F(DownloadFixture, AWholeFileAskedAgainMustKeepItsLength) {
    // Without ranges, a cut whole-file transfer is fetched again from the start. size_step makes
    // the second answer 10 bytes longer, so it fails at once, after two requests and no retries.
    RouteConfig route = route_of(2'000'000, false);
    route.size_step = 10;  // each answer is longer than the one before
    route.drop = Drop{.after_body_bytes = 100'000, .applies_to = {.first_requests = 1}};
    const Download done = download(route, 1);
    ASSERT_EQ(done.status, Status::Failed);
    EXPECT_EQ(done.error, "The file changed on the server. Use Restart to download it again.");
    EXPECT_EQ(server.requests("/file").size(), 2u);
}

// etag and last_modified choose which validators the server sends. ignores_if_range makes it
// disregard If-Range. changing sets seed_step so each answer carries other bytes.
struct VersionCase {
    const char* name;
    bool etag;
    bool last_modified;
    bool ignores_if_range;
    bool changing;  // every answer is another version of the same size
};
void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class FileVersionTest : public DownloadFixture, public ::testing::WithParamInterface<VersionCase> {};

// The first request carries no If-Range. Every later one repeats the same validator: an ETag,
// recognisable by its leading quote, when the route sends one, else the date. When the server
// ignores If-Range, a changed file must still end in Failed.
TEST_P(FileVersionTest, EveryRangeComesFromTheFirstAnswersVersion) {
    const VersionCase& c = GetParam();
    RouteConfig route = route_of(4 * kMiB);
    route.etag = c.etag;
    route.last_modified = c.last_modified;
    route.ignores_if_range = c.ignores_if_range;
    route.seed_step = c.changing ? 1 : 0;
    const Download done = download(route, 4);

    if (c.changing) {
        // Never a file of mixed versions reported as done.
        ASSERT_EQ(done.status, Status::Failed);
        EXPECT_EQ(done.error, "The file changed on the server. Use Restart to download it again.");
    } else {
        ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
        EXPECT_TRUE(file("file.bin") == expected_bytes(route.seed, 0, route.size));
    }
    // Every range after the first asked for the version the first answer named.
    const auto requests = server.requests("/file");
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.front().header("If-Range"), std::nullopt);
    const auto validator = requests.at(1).header("If-Range");
    ASSERT_TRUE(validator.has_value());
    EXPECT_EQ(validator->starts_with('"'), c.etag);
    for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i].header("If-Range"), validator) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FileVersionTest,
    ::testing::Values(VersionCase{"SameETag", true, true, false, false},
                      VersionCase{"SameDate", false, true, false, false},
                      VersionCase{"NewETag", true, false, false, true},
                      VersionCase{"NewDate", false, true, false, true},
                      VersionCase{"NewETagFromAServerIgnoringIfRange", true, false, true, true},
                      VersionCase{"NewDateFromAServerIgnoringIfRange", false, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadFixture, AKillRightAfterThePartFileAppearsLeavesItToItsDownload) {
    RouteConfig route = route_of(2 * kMiB);
    // The probe pauses before its first body byte, once the part file named from
    // Content-Disposition exists. The state file is copied at that moment.
    route.content_disposition = "attachment; filename=\"report.pdf\"";
    RouteConfig held = route;
    held.pause = Pause{.after_body_bytes = 0};  // the download waits once its part file exists
    server.route("/file", held);
    const std::uint64_t id = add("/file", 2);
    save_state(*engine);  // the added record, as adding saves it
    start(id);
    ASSERT_TRUE(eventually([&] { return path_exists(downloads / "report.pdf.qvnpart"); }));

    // A crash leaves the state file as it is at this moment, and saves nothing more.
    const std::string state_at_crash = read_file(data / "state.json");
    // The engine is torn down without close_engine, so save_state is not called. The copy is then
    // written back, leaving only what a crash would have left on disk.
    runtime->shutdown();
    runtime.reset();
    engine.reset();
    write_file(data / "state.json", state_at_crash);

    server.route("/file", route);
    open_engine();
    start(id);
    const Download done = finished(id);
    ASSERT_EQ(done.status, Status::Completed) << done.error.value_or("");
    EXPECT_EQ(done.file_name, "report.pdf");
    EXPECT_TRUE(file("report.pdf") == expected_bytes(route.seed, 0, route.size));
    std::vector<std::string> names;
    // Only report.pdf may remain. The download took over its own leftover part file instead of
    // treating it as another download's, which would have produced a "(1)" name as in
    // AnotherDownloadsPartFileIsLeftAlone.
    for (const auto& entry : std::filesystem::directory_iterator(downloads.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"report.pdf"});
}

// A stored plan of a resumable download, half of each segment written, and its part file.
class ResumeTest : public DownloadFixture {
protected:
    static constexpr std::uint64_t kSize = 2 * kMiB;

    // Served from `route`; one connection, so that the order of requests is fixed.
    std::uint64_t add_half_done(const RouteConfig& route, std::uint64_t part_file_length = kSize) {
        server.route("/file", route);
        const std::uint64_t id = add("/file", 1);
        edit(id, [&](Download& d) {
            d.total = kSize;
            d.resumable = true;
            d.segments = {Segment{0, kMiB, kMiB / 2}, Segment{kMiB, kSize, kMiB + kMiB / 2}};
            d.downloaded = kMiB;
            d.status = Status::Paused;
        });
        std::string part = expected_bytes(route.seed, 0, kSize);
        std::fill(part.begin() + kMiB / 2, part.begin() + kMiB, '\0');
        std::fill(part.begin() + kMiB + kMiB / 2, part.end(), '\0');
        part.resize(part_file_length);
        write_file(downloads / "file.bin.qvnpart", part);
        return id;
    }
};

TEST_F(ResumeTest, ContinuesEachSegmentFromItsPosition) {
    const RouteConfig route = route_of(kSize);
    const std::uint64_t id = add_half_done(route);
    start(id);

    ASSERT_EQ(finished(id).status, Status::Completed);
    EXPECT_EQ(file("file.bin"), expected_bytes(route.seed, 0, kSize));
    // After sorting, the starts must be exactly 512 KiB and 1.5 MiB. No written byte is fetched
    // again, and no fresh request from 0 is made.
    auto starts = range_starts("/file");
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<std::optional<std::uint64_t>>{kMiB / 2, kMiB + kMiB / 2}));
}

TEST_F(ResumeTest, APartFileTooShortForTheWrittenRangesStartsAfresh) {
    const RouteConfig route = route_of(kSize);
    // A 1 MiB part file cannot hold bytes the plan says were written up to 1.5 MiB. The plan is
    // dropped, and the first request is the fresh "bytes=0-".
    const std::uint64_t id = add_half_done(route, kMiB);
    start(id);

    ASSERT_EQ(finished(id).status, Status::Completed);
    EXPECT_EQ(file("file.bin"), expected_bytes(route.seed, 0, kSize));
    EXPECT_EQ(server.requests("/file").front().header("Range"), "bytes=0-");
}

struct RefusedResume {
    const char* name;
    void (*change)(RouteConfig&);
    const char* message;
    std::size_t requests;  // one try, plus five retries when retryable
};
void PrintTo(const RefusedResume& c, std::ostream* out) { *out << c.name; }

class RefusedResumeTest : public ResumeTest, public ::testing::WithParamInterface<RefusedResume> {};

// downloaded stays at 1 MiB and the first segment's pos stays at 512 KiB. A refused resume leaves
// the stored plan as it was.
TEST_P(RefusedResumeTest, FailsWithoutTouchingTheWrittenData) {
    RouteConfig route = route_of(kSize);
    GetParam().change(route);
    const std::uint64_t id = add_half_done(route);
    start(id);

    const Download done = finished(id);
    ASSERT_EQ(done.status, Status::Failed);
    EXPECT_EQ(done.error, GetParam().message);
    EXPECT_EQ(server.requests("/file").size(), GetParam().requests);
    EXPECT_EQ(done.downloaded, kMiB);
    EXPECT_EQ(done.segments.at(0).pos, kMiB / 2);
}

// Lost ranges and a changed total, here "2097153", one byte more than the stored 2 MiB, fail on
// the first request. A start or last byte that does not match the request is a soft failure: one
// try plus five retries, 6 requests.
INSTANTIATE_TEST_SUITE_P(
    Resume, RefusedResumeTest,
    ::testing::Values(
        RefusedResume{"NoLongerRanged", [](RouteConfig& r) { r.ranges = false; },
                      "The server no longer supports resuming this file. Use Restart to download it again.", 1},
        RefusedResume{"ChangedTotal", [](RouteConfig& r) { r.range_total = "2097153"; },
                      "The file changed on the server. Use Restart to download it again.", 1},
        RefusedResume{"WrongRangeStart", [](RouteConfig& r) { r.range_start_shift = 10; },
                      "Server returned the wrong range", 6},
        RefusedResume{"EarlierRangeStart", [](RouteConfig& r) { r.range_start_shift = -10; },
                      "Server returned the wrong range", 6},
        RefusedResume{"LastByteBeforeTheStart", [](RouteConfig& r) { r.range_last_shift = -600'000; },
                      "Server returned the wrong range", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadFixture, AnotherDownloadsPartFileIsLeftAlone) {
    write_file(downloads / "file.bin.qvnpart", "someone else's");
    const RouteConfig route = route_of(kMiB);
    // The record is fresh and has no plan, so the existing file.bin.qvnpart is not its own. The
    // download takes "file (1).bin" and leaves that part file's content unchanged.
    const Download done = download(route, 2);
    ASSERT_EQ(done.status, Status::Completed);
    EXPECT_EQ(done.file_name, "file (1).bin");
    EXPECT_EQ(file("file (1).bin"), expected_bytes(route.seed, 0, kMiB));
    EXPECT_EQ(file("file.bin.qvnpart"), "someone else's");
}

class InterruptTest : public DownloadFixture {
protected:
    static constexpr std::uint64_t kSize = 4 * kMiB;

    // Starts a two-connection download at 512 KiB/s per connection and waits until every segment
    // holds written data.
    std::uint64_t start_slowly(RouteConfig route = route_of(kSize), const std::filesystem::path& folder = {}) {
        route.throttle = Throttle{.bytes_per_second = 512 * 1024};
        server.route("/file", route);
        const std::uint64_t id = add("/file", 2);
        // An empty folder keeps the fixture's downloads folder; otherwise the record's dir is
        // changed before the start.
        if (!folder.empty()) edit(id, [&](Download& d) { d.dir = folder; });
        start(id);
        EXPECT_TRUE(eventually(
            [&] {
                const Download d = record(id);
                return d.segments.size() == 2 && std::all_of(d.segments.begin(), d.segments.end(),
                                                             [](const Segment& s) { return s.pos > s.start; });
            },
            30s));
        return id;
    }

    void pause(std::uint64_t id) {
        pause_download(*engine, id);
        // The status is read only after the job has left the jobs map, so it is the value left
        // once the job ended.
        ASSERT_TRUE(eventually([&] { return job_ended(id); }));
        EXPECT_EQ(record(id).status, Status::Paused);
    }

    // Serves at full speed from now on; returns how many requests came before.
    std::size_t serve_at_full_speed() {
        // Replacing the route drops the throttle. The returned count lets expect_completed_from
        // skip requests made before the interruption.
        const std::size_t earlier = server.requests("/file").size();
        server.route("/file", route_of(kSize));
        return earlier;
    }

    // Completes byte for byte, and no byte written before the interruption is asked for again.
    void expect_completed_from(std::uint64_t id, const std::vector<Segment>& plan, std::size_t earlier_requests) {
        start(id);
        ASSERT_EQ(finished(id).status, Status::Completed);
        EXPECT_EQ(file("file.bin"), expected_bytes(route_of(kSize).seed, 0, kSize));
        auto starts = range_starts("/file");
        starts.erase(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(earlier_requests));
        ASSERT_FALSE(starts.empty());
        // Every later request must carry a Range header. A start that falls inside a planned
        // segment must be at or past that segment's stored pos; a start outside every segment is
        // not checked.
        for (const auto& start : starts) {
            ASSERT_TRUE(start.has_value());
            for (const Segment& segment : plan) {
                if (*start >= segment.start && *start < segment.end) {
                    EXPECT_GE(*start, segment.pos);
                }
            }
        }
    }
};

TEST_F(InterruptTest, PauseThenStartAgainResumes) {
    const std::uint64_t id = start_slowly();
    pause(id);
    const std::vector<Segment> plan = record(id).segments;
    const std::size_t earlier = serve_at_full_speed();
    expect_completed_from(id, plan, earlier);
}

TEST_F(InterruptTest, AnEngineClosedMidDownloadResumesAfterARestart) {
    const std::uint64_t id = start_slowly();
    // close_engine stops the tasks and saves, as an exit does. After reopening, the record loads
    // as Queued, and its stored segments drive the resume.
    close_engine();
    const std::size_t earlier = serve_at_full_speed();
    open_engine();
    EXPECT_EQ(record(id).status, Status::Queued);
    expect_completed_from(id, record(id).segments, earlier);
}

TEST_F(InterruptTest, AFolderWhoseNameIsNotUtf8KeepsItsDownloadThroughARestart) {
    // The folder name holds bytes that are not valid UTF-8. After the restart, the record's dir
    // must equal the original native path exactly.
    const std::filesystem::path folder = downloads / std::string("caf\xE9 \xFF");  // Latin-1 bytes
    const std::uint64_t id = start_slowly(route_of(kSize), folder);
    close_engine();
    const std::size_t earlier = serve_at_full_speed();
    open_engine();
    const Download stored = record(id);
    EXPECT_EQ(stored.dir.native(), folder.native());
    ASSERT_FALSE(stored.segments.empty());

    start(id);
    ASSERT_EQ(finished(id).status, Status::Completed);
    EXPECT_TRUE(read_file(folder / "file.bin") == expected_bytes(route_of(kSize).seed, 0, kSize));
    // The written bytes were kept: no range after the restart starts at the beginning again.
    const auto starts = range_starts("/file");
    ASSERT_GT(starts.size(), earlier);
    for (std::size_t i = earlier; i < starts.size(); ++i) EXPECT_NE(starts[i], 0u) << i;
}

TEST_F(InterruptTest, AResumeAfterARestartAsksForTheStoredVersion) {
    // Both passes run in one fixture. Each pass removes its download and files at the end, so the
    // next pass starts from an empty folder with the same names. With an ETag route the record
    // keeps a validator, and the first request after the restart sends it as If-Range.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed on the server" : "unchanged");
        RouteConfig route = route_of(kSize);
        route.etag = true;
        const std::uint64_t id = start_slowly(route);
        close_engine();
        open_engine();
        const Download stored = record(id);
        ASSERT_TRUE(stored.validator.has_value());

        const std::size_t earlier = server.requests("/file").size();
        route.seed += changed ? 1 : 0;  // the same size, other bytes
        server.route("/file", route);
        start(id);
        const Download done = finished(id);
        const auto later = server.requests("/file");
        ASSERT_GT(later.size(), earlier);
        EXPECT_EQ(later[earlier].header("If-Range"), stored.validator);
        if (changed) {
            EXPECT_EQ(done.status, Status::Failed);
            EXPECT_EQ(done.error, "The file changed on the server. Use Restart to download it again.");
            // When the bytes changed, the resume fails and downloaded stays at the stored count,
            // so nothing of the new version was counted.
            EXPECT_EQ(done.downloaded, stored.downloaded);
        } else {
            EXPECT_EQ(done.status, Status::Completed) << done.error.value_or("");
            EXPECT_TRUE(file("file.bin") == expected_bytes(route.seed, 0, kSize));
        }
        // Passing true also deletes the files. The test polls until both paths are gone rather
        // than checking at once.
        remove_download(engine, *runtime, id, true);
        ASSERT_TRUE(eventually([&] {
            return !path_exists(downloads / "file.bin") && !path_exists(downloads / "file.bin.qvnpart");
        }));
    }
}

TEST_F(InterruptTest, AFileThatAppearsMeanwhileKeepsItsNameAndTheDownloadTakesTheNext) {
    const std::uint64_t id = start_slowly();
    pause(id);
    // file.bin appears while the download is paused. The finish keeps that file and moves the
    // download's file to the next free name, "file (1).bin".
    write_file(downloads / "file.bin", "mine");
    serve_at_full_speed();
    start(id);
    const Download done = finished(id);
    ASSERT_EQ(done.status, Status::Completed);
    EXPECT_EQ(done.file_name, "file (1).bin");
    EXPECT_EQ(file("file.bin"), "mine");
    EXPECT_EQ(file("file (1).bin"), expected_bytes(route_of(kSize).seed, 0, kSize));
}

class PauseAfterMoveTest : public DownloadFixture {
protected:
    PauseAfterMoveTest() {
        close_engine();
        // The user's Pause lands after the file was moved into place, before the job reports.
        open_engine([](Engine& engine, const JobShared& job, std::uint64_t id, RateLimiter& limiter) {
            JobOutcome outcome = run_http_download(engine, job, id, limiter);
            pause_download(engine, id);
            return outcome;
        });
    }
};

TEST_F(PauseAfterMoveTest, ADownloadWhoseFileIsInPlaceIsCompleted) {
    const RouteConfig route = route_of(kMiB);
    server.route("/file", route);
    const std::uint64_t id = add("/file", 1);
    start(id);
    // The test waits until the job has ended and the status is no longer Connecting. Completed
    // with an empty plan shows that a pause after the move did not turn the finished download into
    // a paused one.
    ASSERT_TRUE(eventually([&] { return job_ended(id) && record(id).status != Status::Connecting; }));
    const Download done = record(id);
    EXPECT_EQ(done.status, Status::Completed);
    EXPECT_TRUE(done.segments.empty());
    EXPECT_EQ(file("file.bin"), expected_bytes(route.seed, 0, kMiB));
}

}  // namespace
}  // namespace qvn::test
