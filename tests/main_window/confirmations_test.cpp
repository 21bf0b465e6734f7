/*
 * Tests the clear-downloads and delete confirmations: the clear dialog's text and target lists as
 * plain functions, then both dialogs drawn in frames and answered by clicks or Escape. Answers are
 * checked against the engine's list under state_mutex and against files in the harness folder,
 * after the runtime is shut down.
 */
#include "ui/dialogs/confirmations.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/operations.hpp"
#include "main_window/frame_fixture.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

namespace fs = std::filesystem;
using test::FrameFixture;

// The noun follows the sum of both counts: 1+0 and 0+1 say download, 1+1 and 12+3 say downloads,
// and zero of both gets its own sentence.
TEST(ClearDownloads, TextForNoneOneAndMany) {
    struct Case {
        std::size_t completed, failed;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "There are no finished or failed downloads to clear."},
        {1, 0,
         "This removes 1 finished and 0 failed download from the list. Downloads that are running, queued or paused "
         "are not touched."},
        {1, 1,
         "This removes 1 finished and 1 failed downloads from the list. Downloads that are running, queued or paused "
         "are not touched."},
        {0, 1,
         "This removes 0 finished and 1 failed download from the list. Downloads that are running, queued or paused "
         "are not touched."},
        {12, 3,
         "This removes 12 finished and 3 failed downloads from the list. Downloads that are running, queued or paused "
         "are not touched."},
    };
    for (const Case& c : cases) EXPECT_EQ(clear_downloads_text(c.completed, c.failed), c.text);
}

// Ids 1 to 5 with Failed, Completed, Paused, Completed, Downloading give completed {2, 4} and
// failed {1}; the paused and downloading records are not targets.
TEST(ClearDownloads, TargetsAreCompletedThenFailedInListOrder) {
    std::vector<Download> list(5);
    const Status statuses[] = {Status::Failed, Status::Completed, Status::Paused, Status::Completed, Status::Downloading};
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = i + 1;
        list[i].status = statuses[i];
    }
    const ClearTargets targets = clear_targets(list);
    EXPECT_EQ(targets.completed, (std::vector<std::uint64_t>{2, 4}));
    EXPECT_EQ(targets.failed, (std::vector<std::uint64_t>{1}));
}

// Three records with only done.zip on disk, the finished one selected and the clear dialog opened
// with its switch at 0, then two frames so the dialog has a position and size that click_down can
// read.
struct ClearFixture : FrameFixture {
    ClearFixture() {
        done = harness.add_record(Status::Completed, "done.zip");
        failed = harness.add_record(Status::Failed, "bad.zip");
        running = harness.add_record(Status::Paused, "later.zip");
        test::write_file(harness.folder / "done.zip", "finished");
        app.selection = done;
        app.clear_dialog = 0;
        frame();
        frame();
    }
    // Record ids in list order, read under state_mutex.
    std::vector<std::uint64_t> ids() {
        std::lock_guard lock(harness.engine->state_mutex);
        std::vector<std::uint64_t> out;
        for (const Download& d : harness.engine->state.downloads) out.push_back(d.id);
        return out;
    }
    std::uint64_t done = 0, failed = 0, running = 0;
};

TEST(ClearDownloads, ClearWithTheSwitchOffKeepsTheFiles) {
    ClearFixture f;
    ASSERT_TRUE(f.window_drawn("clear-downloads"));
    // Clearing leaves only the paused record and drops the selection, which pointed at a removed
    // record.
    ASSERT_TRUE(f.click_down("clear-downloads", [&] { return f.app.clear_dialog == kClearDialogClosed; }));
    EXPECT_EQ(f.ids(), std::vector<std::uint64_t>{f.running});
    EXPECT_FALSE(f.app.selection.has_value());
    f.harness.runtime->shutdown();
    EXPECT_TRUE(fs::exists(f.harness.folder / "done.zip"));
}

TEST(ClearDownloads, ClearWithTheSwitchOnDeletesTheFinishedFiles) {
    ClearFixture f;
    // The switch sits at the left edge, under the text.
    ASSERT_TRUE(f.click_down("clear-downloads", [&] { return f.app.clear_dialog == 1; }, 0.15f));
    f.frame();
    EXPECT_EQ(f.app.clear_dialog, 1);  // the switch keeps its place while the window stays
    ASSERT_TRUE(f.click_down("clear-downloads", [&] { return f.app.clear_dialog == kClearDialogClosed; }));
    EXPECT_EQ(f.ids(), std::vector<std::uint64_t>{f.running});
    f.harness.runtime->shutdown();
    EXPECT_FALSE(fs::exists(f.harness.folder / "done.zip"));
}

// Escape sets the dialog closed and all three records remain.
TEST(ClearDownloads, EscapeClosesWithoutRemoving) {
    ClearFixture f;
    f.ui.press_escape();
    f.frame();
    EXPECT_EQ(f.app.clear_dialog, kClearDialogClosed);
    EXPECT_EQ(f.ids().size(), 3u);
}

// With Delete the record, its file and the selection all go; with Escape all three stay; a record
// removed before the dialog's first frame clears delete_confirm without the dialog being drawn.
TEST(DeleteConfirmation, AnswersAndDismissals) {
    struct Case {
        const char* what;
        bool escape;
        bool removed_meanwhile;
    };
    const Case cases[] = {
        {"Delete removes the download and its file", false, false},
        {"Escape keeps everything", true, false},
        {"a download removed meanwhile closes the window", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture f;
        const auto id = f.harness.add_record(Status::Completed, "movie.mkv");
        test::write_file(f.harness.folder / "movie.mkv", "movie");
        f.app.selection = id;
        f.frame();
        f.app.delete_confirm = id;
        if (c.removed_meanwhile) remove_download(f.harness.engine, *f.harness.runtime, id, false);
        f.frame();
        if (c.removed_meanwhile) {
            EXPECT_FALSE(f.app.delete_confirm.has_value());
            continue;
        }
        ASSERT_TRUE(f.window_drawn("delete-confirm"));
        f.frame();  // the dialog has taken its size
        if (c.escape) {
            f.ui.press_escape();
            f.frame();
        } else {
            ASSERT_TRUE(f.click_down("delete-confirm", [&] { return !f.app.delete_confirm.has_value(); }));
        }
        EXPECT_FALSE(f.app.delete_confirm.has_value());
        f.harness.runtime->shutdown();
        std::lock_guard lock(f.harness.engine->state_mutex);
        // find returns null exactly when the answer was Delete.
        EXPECT_EQ(f.harness.engine->state.find(id) == nullptr, !c.escape);
        EXPECT_EQ(fs::exists(f.harness.folder / "movie.mkv"), c.escape);
        EXPECT_EQ(f.app.selection.has_value(), c.escape);
    }
}

}  // namespace
}  // namespace qvn
