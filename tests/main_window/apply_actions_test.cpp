/*
 * Checks apply_actions, which turns a frame's list of UiActions into engine operations, app state
 * changes and desktop or clipboard calls, through an AppFixture whose engine has no scheduler.
 * dirty and clear_dirty read and reset the engine's dirty flag under state_mutex, so each test can
 * see whether one action marked the state. Tests whose result comes from a task wait on eventually
 * instead of checking at once.
 */
#include "ui/main_window/apply_actions.hpp"

#include <gtest/gtest.h>

#include "engine/files/part_file.hpp"
#include "engine/operations.hpp"
#include "main_window/app_fixture.hpp"

namespace qvn {
namespace {

using test::AppFixture;
using test::eventually;

void apply(AppFixture& f, UiActions actions) { apply_actions(f.app, actions, f.services); }

bool dirty(AppFixture& f) {
    std::lock_guard lock(f.harness.engine->state_mutex);
    return f.harness.engine->state.dirty;
}

void clear_dirty(AppFixture& f) {
    std::lock_guard lock(f.harness.engine->state_mutex);
    f.harness.engine->state.dirty = false;
}

// Only Paused and Failed records become Queued, and the failed one loses its error; a Completed
// record and an unknown id (999) leave the list as it was, yet still set dirty.
TEST(ApplyActions, MoveToQueueChangesOnlyPausedOrFailedButAlwaysMarksDirty) {
    AppFixture f;
    const auto paused = f.harness.add_record(Status::Paused);
    const auto failed = f.harness.add_record(Status::Failed);
    const auto done = f.harness.add_record(Status::Completed);
    {
        std::lock_guard lock(f.harness.engine->state_mutex);
        // An error on the failed record, so the test can see queuing clear it.
        f.harness.engine->state.find(failed)->error = "Connection timed out";
    }
    for (const auto id : {paused, failed, done}) {
        clear_dirty(f);
        apply(f, {action::MoveToQueue{id}});
        EXPECT_TRUE(dirty(f)) << id;
    }
    EXPECT_EQ(f.harness.record(paused).status, Status::Queued);
    EXPECT_EQ(f.harness.record(failed).status, Status::Queued);
    EXPECT_FALSE(f.harness.record(failed).error.has_value());
    EXPECT_EQ(f.harness.record(done).status, Status::Completed);
    clear_dirty(f);
    apply(f, {action::MoveToQueue{999}});
    EXPECT_TRUE(dirty(f));
}

TEST(ApplyActions, RestartResetsTheRecordDeletesThePartFileAndStartsAgain) {
    AppFixture f;
    const auto id = f.harness.add_record(Status::Completed, "done.bin");
    {
        std::lock_guard lock(f.harness.engine->state_mutex);
        Download* d = f.harness.engine->state.find(id);
        d->total = 100;
        d->downloaded = 100;
        d->segments = {Segment{0, 100, 100}};
        d->finished = DateTime(DateTime::Instant(std::chrono::seconds(1'700'000'000)));
        d->error = "old";
        d->speed_limit = 4096;
        d->active_ms = 5000;
    }
    // A part file on disk, so its removal by Restart can be seen.
    test::write_file(part_file_path(f.harness.record(id)), "stale");
    apply(f, {action::Restart{id}});
    // The task starts it again once the part file is gone; the kept fields stay.
    ASSERT_TRUE(eventually([&] { return is_active(f.harness.record(id).status); }));
    const Download d = f.harness.record(id);
    EXPECT_TRUE(d.segments.empty());
    EXPECT_EQ(d.downloaded, 0u);
    EXPECT_FALSE(d.total.has_value());
    EXPECT_FALSE(d.finished.has_value());
    EXPECT_FALSE(d.error.has_value());
    EXPECT_EQ(d.speed_limit, 4096u);
    EXPECT_EQ(d.active_ms, 5000u);
    EXPECT_FALSE(std::filesystem::exists(part_file_path(d)));
}

TEST(ApplyActions, SetSpeedLimitReachesTheRunningJobsLimiter) {
    AppFixture f;
    const auto id = f.harness.add_record(Status::Queued);
    // The limiter lives on the running job, so the test waits until the job appears in jobs before
    // changing the limit.
    start_download(f.harness.engine, *f.harness.runtime, id, false);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(f.harness.engine->jobs_mutex);
        return f.harness.engine->jobs.contains(id);
    }));
    // 2048 * 1024 = 2097152 is stored on the record and handed to the job's limiter as is; a later
    // 0 reaches the limiter as 0 too.
    apply(f, {action::SetSpeedLimit{id, 2048 * 1024}});
    EXPECT_EQ(f.harness.record(id).speed_limit, 2048u * 1024u);
    {
        std::lock_guard lock(f.harness.engine->jobs_mutex);
        EXPECT_EQ(f.harness.engine->jobs.at(id).limiter->rate(), 2048u * 1024u);
    }
    apply(f, {action::SetSpeedLimit{id, 0}});
    std::lock_guard lock(f.harness.engine->jobs_mutex);
    EXPECT_EQ(f.harness.engine->jobs.at(id).limiter->rate(), 0u);
}

TEST(ApplyActions, StartAndPauseGoThroughTheEngine) {
    AppFixture f;
    const auto id = f.harness.add_record(Status::Paused);
    apply(f, {action::Start{id}});
    ASSERT_TRUE(eventually([&] { return is_active(f.harness.record(id).status); }));
    apply(f, {action::Pause{id}});
    EXPECT_EQ(f.harness.record(id).status, Status::Paused);
}

// A Remove with the delete-file flag only opens the confirmation by setting delete_confirm and
// keeps the record; without the flag the record goes at once.
TEST(ApplyActions, RemoveWithDeleteFileOnlyAsksForConfirmation) {
    AppFixture f;
    const auto kept = f.harness.add_record(Status::Completed, "keep.bin");
    const auto removed = f.harness.add_record(Status::Paused, "gone.bin");
    apply(f, {action::Remove{kept, true}, action::Remove{removed, false}});
    EXPECT_EQ(f.app.delete_confirm, kept);
    std::lock_guard lock(f.harness.engine->state_mutex);
    EXPECT_NE(f.harness.engine->state.find(kept), nullptr);
    EXPECT_EQ(f.harness.engine->state.find(removed), nullptr);
}

// Selecting the selected id clears the selection, while any other id replaces it.
TEST(ApplyActions, SelectTogglesAndMovesInOrder) {
    AppFixture f;
    apply(f, {action::Select{3}});
    EXPECT_EQ(f.app.selection, 3u);
    apply(f, {action::Select{4}});
    EXPECT_EQ(f.app.selection, 4u);
    apply(f, {action::Select{4}});
    EXPECT_FALSE(f.app.selection.has_value());
    // Two actions of one frame apply in the order they were pushed.
    apply(f, {action::Select{5}, action::Select{5}});
    EXPECT_FALSE(f.app.selection.has_value());
}

TEST(ApplyActions, OpenAndShowGoToTheDesktop) {
    AppFixture f;
    // Paths with spaces and quotes go to the desktop unchanged and in the order given; the fake
    // records each call as a verb followed by the path.
    apply(f, {action::OpenFile{"/d/a b.zip"}, action::ShowInFolder{"/d/\"q\".zip"}});
    EXPECT_EQ(f.desktop.calls, (std::vector<std::string>{"open /d/a b.zip", "show /d/\"q\".zip"}));
}

// A failed copy shows no toast; a successful one stores the text and shows a toast that is still
// visible 3999 ms after now_value and gone at 4 s.
TEST(ApplyActions, LinkCopiedOnlyWhenTheCopySucceeded) {
    AppFixture f;
    f.clipboard.works = false;
    apply(f, {action::CopyLink{"http://example.test/x"}});
    EXPECT_FALSE(f.app.toast.has_value());
    f.clipboard.works = true;
    apply(f, {action::CopyLink{"http://example.test/x"}});
    ASSERT_TRUE(f.app.toast.has_value());
    EXPECT_EQ(f.app.toast->text, "Link copied");
    EXPECT_EQ(f.clipboard.text, "http://example.test/x");
    EXPECT_TRUE(toast_visible(*f.app.toast, f.now_value + std::chrono::milliseconds(3999)));
    EXPECT_FALSE(toast_visible(*f.app.toast, f.now_value + std::chrono::seconds(4)));
}

}  // namespace
}  // namespace qvn
