/*
 * Tests the engine operations that change download records under the state mutex: starting,
 * pausing, pausing and resuming everything, removal with its file deletion, saving, connection
 * counting, link checks and network counters. Each test builds an EngineHarness without a
 * scheduler, adds records with chosen statuses, calls one operation and reads the record or engine
 * state back. Where work runs in runtime tasks, the test either shuts the runtime down or polls
 * with eventually before checking files. Several tests clear or check the dirty flag to confirm
 * which operations ask for a save.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/operations.hpp"
#include "engine/state_load.hpp"
#include "engine_harness.hpp"
#include "support/http_test_server.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using test::EngineHarness;

// With only_if_queued set, only Queued starts; without it Queued, Paused and Failed start;
// Completed, Connecting and Downloading never do.
TEST(StartDownload, StartsOnlyWhatItsStatusAllows) {
    struct Case {
        Status status;
        bool only_if_queued;
        bool starts;
    };
    const Case cases[] = {
        {Status::Queued, false, true},       {Status::Queued, true, true},
        {Status::Paused, false, true},       {Status::Paused, true, false},
        {Status::Failed, false, true},       {Status::Failed, true, false},
        {Status::Completed, false, false},   {Status::Completed, true, false},
        {Status::Connecting, false, false},  {Status::Downloading, false, false},
    };
    for (const Case& c : cases) {
        // The status is printed as its integer value so a failing row can be identified.
        SCOPED_TRACE(::testing::Message() << "status " << int(c.status) << " only_if_queued " << c.only_if_queued);
        EngineHarness harness(EngineHarness::without_scheduler());
        const auto id = harness.add_record(c.status);
        harness.edit(id, [](Download& d) {
            d.error = "old error";
            d.sched_paused = true;
        });
        start_download(harness.engine, *harness.runtime, id, c.only_if_queued);
        EXPECT_EQ(harness.has_job(id), c.starts);
        const Download after = harness.record(id);
        // A start sets Connecting, clears the old error and the schedule pause and marks the state
        // dirty; a refused start leaves the error untouched.
        if (c.starts) {
            EXPECT_EQ(after.status, Status::Connecting);
            EXPECT_FALSE(after.error);
            EXPECT_FALSE(after.sched_paused);
            EXPECT_TRUE(harness.dirty());
        } else {
            EXPECT_EQ(after.status, c.status);
            EXPECT_EQ(after.error, "old error");
        }
    }
}

TEST(StartDownload, UnknownIdDoesNothing) {
    EngineHarness harness(EngineHarness::without_scheduler());
    // An id with no record starts nothing and does not mark the state dirty.
    start_download(harness.engine, *harness.runtime, 42, false);
    EXPECT_FALSE(harness.has_job(42));
    EXPECT_FALSE(harness.dirty());
}

TEST(PauseDownload, PausesWaitingAndRunningDownloadsAndAlwaysMarksDirty) {
    EngineHarness harness(EngineHarness::without_scheduler());
    const auto running = harness.add_record(Status::Queued);
    start_download(harness.engine, *harness.runtime, running, false);
    // Fields a live job might have set, to check which ones pausing resets.
    harness.edit(running, [](Download& d) {
        d.speed_bps = 1000;
        d.open_connections = 4;
        d.sched_paused = true;
    });
    pause_download(*harness.engine, running);
    const Download paused = harness.record(running);
    EXPECT_EQ(paused.status, Status::Paused);
    EXPECT_EQ(paused.speed_bps, 0.0);
    EXPECT_EQ(paused.open_connections, 0);
    EXPECT_TRUE(paused.sched_paused);  // untouched
    EXPECT_FALSE(harness.has_job(running));

    // Pausing a download that is already Paused, Completed or Failed leaves the record equal to
    // before, yet still marks dirty; the flag is cleared before each call so only pause_download
    // could set it.
    for (Status status : {Status::Paused, Status::Completed, Status::Failed}) {
        const auto id = harness.add_record(status);
        const Download before = harness.record(id);
        harness.clear_dirty();
        pause_download(*harness.engine, id);
        EXPECT_EQ(harness.record(id), before);
        EXPECT_TRUE(harness.dirty());
    }
}

TEST(PauseAllResumeAll, MoveWholeListAndOnlyResumeClearsTheStoppedQueue) {
    EngineHarness harness(EngineHarness::without_scheduler());
    const auto queued = harness.add_record(Status::Queued);
    const auto running = harness.add_record(Status::Queued);
    start_download(harness.engine, *harness.runtime, running, false);
    const auto failed = harness.add_record(Status::Failed);
    harness.edit(failed, [](Download& d) { d.error = "Connection timed out"; });
    const auto done = harness.add_record(Status::Completed);
    const auto schedule_paused = harness.add_record(Status::Paused);
    harness.edit(schedule_paused, [](Download& d) { d.sched_paused = true; });
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.queue_stopped = true;
    }

    // Queued and running downloads become Paused, Failed stays Failed, and queue_stopped is left
    // as it was.
    pause_all(*harness.engine);
    EXPECT_EQ(harness.status(queued), Status::Paused);
    EXPECT_EQ(harness.status(running), Status::Paused);
    EXPECT_EQ(harness.status(failed), Status::Failed);
    EXPECT_FALSE(harness.has_job(running));
    {
        std::lock_guard lock(harness.engine->state_mutex);
        EXPECT_TRUE(harness.engine->state.queue_stopped);
    }

    // Paused and Failed downloads, schedule-paused ones included, go back to Queued with the error
    // cleared; the sched_paused flag is kept, Completed is untouched and queue_stopped is cleared.
    resume_all(*harness.engine);
    for (auto id : {queued, running, failed, schedule_paused}) EXPECT_EQ(harness.status(id), Status::Queued);
    EXPECT_FALSE(harness.record(failed).error);
    EXPECT_TRUE(harness.record(schedule_paused).sched_paused);
    EXPECT_EQ(harness.status(done), Status::Completed);
    std::lock_guard lock(harness.engine->state_mutex);
    EXPECT_FALSE(harness.engine->state.queue_stopped);
    EXPECT_TRUE(harness.engine->state.dirty);
}

// Which files removing a download deletes, once its job has ended.
TEST(RemoveDownload, DeletesOnlyFilesThatBelongToTheDownload) {
    // The part file is deleted only when the record has segments and no other record shares its
    // folder and name; the finished file is deleted only for a completed download when deletion is
    // asked. The record is always removed and the state marked dirty.
    struct Case {
        const char* what;
        Status status;
        bool has_plan;       // the download created its part file
        bool twin;           // another record has the same folder and name
        bool delete_file;
        bool part_deleted;
        bool target_deleted;
    };
    const Case cases[] = {
        {"paused with a plan", Status::Paused, true, false, false, true, false},
        {"paused, delete asked", Status::Paused, true, false, true, true, false},
        {"never started", Status::Queued, false, false, false, false, false},
        {"twin with the same name", Status::Failed, true, true, false, false, false},
        {"twin with the same name, delete asked", Status::Failed, true, true, true, false, false},
        {"completed, delete asked", Status::Completed, false, false, true, false, true},
        {"completed, kept", Status::Completed, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness harness(EngineHarness::without_scheduler());
        const auto id = harness.add_record(c.status, "movie.mkv");
        if (c.has_plan) harness.edit(id, [](Download& d) { d.segments = {Segment{0, 100, 40}}; });
        // The twin shares the name movie.mkv, so the files may belong to it and are kept.
        if (c.twin) harness.add_record(Status::Queued, "movie.mkv");
        const fs::path part = harness.folder / "movie.mkv.qvnpart";
        const fs::path target = harness.folder / "movie.mkv";
        test::write_file(part, "part");
        test::write_file(target, "target");

        remove_download(harness.engine, *harness.runtime, id, c.delete_file);
        harness.runtime->shutdown();  // joins the deletion task
        EXPECT_EQ(fs::exists(part), !c.part_deleted);
        EXPECT_EQ(fs::exists(target), !c.target_deleted);
        std::lock_guard lock(harness.engine->state_mutex);
        EXPECT_EQ(harness.engine->state.find(id), nullptr);
        EXPECT_TRUE(harness.engine->state.dirty);
    }
}

TEST(RemoveDownload, WaitsForTheStoppedJobBeforeDeletingItsPartFile) {
    test::Gate still_writing;
    test::EventLog log;
    EngineOptions options = EngineHarness::without_scheduler();
    // The body waits for its stop and then stays at the gate, then reports a cancelled error.
    options.download_runner = [&](Engine&, const JobShared& job, std::uint64_t, RateLimiter&) -> JobOutcome {
        log.add("job started");
        test::Gate never;
        never.wait(job.cancel.get_token());
        still_writing.wait();  // ignores the stop, like code that is finishing a write
        log.add("job ended");
        return fail(make_cancelled_error());
    };
    EngineHarness harness(std::move(options));
    const auto id = harness.add_record(Status::Queued, "a.bin");
    harness.edit(id, [](Download& d) { d.segments = {Segment{0, 10, 0}}; });
    const fs::path part = harness.folder / "a.bin.qvnpart";
    test::write_file(part, "x");
    start_download(harness.engine, *harness.runtime, id, false);
    ASSERT_TRUE(test::eventually([&] { return log.contains("job started"); }));

    // Removing stops the job but must not delete the part file while the body is still inside its
    // run.
    remove_download(harness.engine, *harness.runtime, id, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(part));
    still_writing.open();
    // Once the gate opens and the job ends, the part file goes.
    ASSERT_TRUE(test::eventually([&] { return !fs::exists(part); }));
    EXPECT_TRUE(log.contains("job ended"));
}

TEST(SaveState, WritesTheFileAtOnce) {
    EngineHarness harness(EngineHarness::without_scheduler());
    harness.add_record(Status::Queued);
    save_state(*harness.engine);
    EXPECT_TRUE(fs::exists(harness.folder / "state.json"));
    // One write so far, so the save counter reads 1.
    EXPECT_EQ(harness.engine->save_generation.load(), 1u);
}

// Changes that arrive together share a write: a save whose snapshot was taken after a change
// covers it, so the change's own save writes nothing more.
TEST(SaveStateThrough, WritesOnlyWhatNoLaterSaveHoldsYet) {
    // A save covers every change made before its snapshot. Worked through: two changes, then
    // saving through the second writes once (generation 1); saving through the first or the second
    // again writes nothing; a third change and its save give generation 2, and the file holds all
    // three records.
    EngineHarness harness(EngineHarness::without_scheduler());
    harness.add_record(Status::Queued, "first.bin");
    const std::uint64_t first = state_change_mark(*harness.engine);
    harness.add_record(Status::Queued, "second.bin");
    const std::uint64_t second = state_change_mark(*harness.engine);

    save_state_through(*harness.engine, second);  // the second change's save holds the first as well
    EXPECT_EQ(harness.engine->save_generation.load(), 1u);
    save_state_through(*harness.engine, first);
    save_state_through(*harness.engine, second);
    EXPECT_EQ(harness.engine->save_generation.load(), 1u);

    harness.add_record(Status::Queued, "third.bin");
    save_state_through(*harness.engine, state_change_mark(*harness.engine));
    EXPECT_EQ(harness.engine->save_generation.load(), 2u);
    const StateFileRead read = read_state_file(harness.folder.path());
    ASSERT_TRUE(read.persisted);
    EXPECT_EQ(read.persisted->downloads.size(), 3u);
}

// The count is clamped at zero, so -1 from 0 stays 0; two +1 give 2; after the cancel token is
// stopped a -1 is ignored and the count stays 2.
TEST(LiveConnections, AdjustNeverGoesBelowZeroAndIgnoresCancelledJobs) {
    EngineHarness harness(EngineHarness::without_scheduler());
    const auto id = harness.add_record(Status::Downloading);
    std::stop_source cancel;
    adjust_live_connections(*harness.engine, id, cancel.get_token(), -1);
    EXPECT_EQ(harness.record(id).open_connections, 0);
    adjust_live_connections(*harness.engine, id, cancel.get_token(), +1);
    adjust_live_connections(*harness.engine, id, cancel.get_token(), +1);
    EXPECT_EQ(harness.record(id).open_connections, 2);
    cancel.request_stop();
    adjust_live_connections(*harness.engine, id, cancel.get_token(), -1);
    EXPECT_EQ(harness.record(id).open_connections, 2);
}

// The check takes its user agent from the engine's settings, fills the shared slot and calls the
// repaint callback; the test waits for a repaint before reading the slot.
TEST(SpawnLinkCheck, FillsTheSlotWithTheSettingsUserAgentAndRepaints) {
    test::HttpTestServer server;
    server.route("/big.iso", test::RouteConfig{.size = 4096});
    EngineHarness harness(EngineHarness::without_scheduler());
    {
        std::lock_guard lock(harness.engine->state_mutex);
        harness.engine->state.settings.user_agent = "Agent/9";
    }
    std::atomic<int> repaints{0};
    harness.engine->set_repaint([&] { ++repaints; });
    auto slot = std::make_shared<LinkCheckSlot>();
    spawn_link_check(harness.engine, *harness.runtime, LinkCheckRequest{server.url("/big.iso"), {}, {}, {}}, slot);
    ASSERT_TRUE(test::eventually([&] { return repaints > 0; }));
    const auto info = slot->result();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, 4096u);
    EXPECT_TRUE(info->resumable);
    EXPECT_EQ(server.requests("/big.iso").at(0).header("User-Agent"), "Agent/9");
}

// Counters are shared per interface name, and the returned list follows the order of the names
// asked for: wlan0 is index 0 first and index 1 the second time, the same pointer both times, so
// the 5 added earlier is seen; the empty name also gets its own counter, shared the same way.
TEST(NetworkCounters, AreSharedPerNameAndKeptInOrder) {
    EngineHarness harness(EngineHarness::without_scheduler());
    auto first = collect_network_counters(*harness.engine, {"wlan0", ""});
    first[0]->fetch_add(5);
    auto again = collect_network_counters(*harness.engine, {"", "wlan0"});
    EXPECT_EQ(again[1], first[0]);
    EXPECT_EQ(again[1]->load(), 5u);
    EXPECT_EQ(again[0], first[1]);
}

}  // namespace
}  // namespace qvn
