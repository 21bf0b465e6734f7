/*
 * Tests SetupApp, the setup window's state. Its stage moves from Options through Installing to
 * Done or Failed. start_install runs services.install on another thread, and the UI side polls
 * take_result to pick up the outcome. ScriptedInstall holds each install on a condition variable
 * until the test calls finish(), so the Installing stage and the refusal to close can be seen
 * while an install is running. Folder picking works the same way through start_folder_pick and
 * take_picked_folder, and a failure is shown as a toast timed by services.now.
 */
#include "installer/setup_window/setup_app.hpp"

#include <gtest/gtest.h>

#include <condition_variable>

#include "installer/setup_window/run_setup_window.hpp"
#include "installer/setup_window/setup_page.hpp"
#include "support/toast_checks.hpp"
#include "support/wait_until.hpp"
#include "ui/window/headless_ui.hpp"

namespace qvn {
namespace {

// An install that the test lets finish when it wants, recording what it was asked.
struct ScriptedInstall {
    // The mutex guards every field below, and changed wakes the blocked install when outcome is
    // set.
    std::mutex mutex;
    std::condition_variable changed;
    // Reset after each use, so each run waits for its own finish() call.
    std::optional<Result<std::filesystem::path>> outcome;
    std::vector<InstallOptions> runs;
    std::vector<std::filesystem::path> launched;

    SetupServices services() {
        SetupServices services;
        services.install = [this](const InstallOptions& options, InstallProgress& progress) {
            std::unique_lock lock(mutex);
            runs.push_back(options);
            // The status is set before waiting, so a test can read it while the install is still
            // held.
            set_install_progress(progress, 0.1f, "Closing Quorvane…");
            // The predicate handles a finish() that comes before the wait, and spurious wake-ups.
            changed.wait(lock, [this] { return outcome.has_value(); });
            auto result = std::move(*outcome);
            outcome.reset();
            return result;
        };
        services.launch = [this](const std::filesystem::path& exe) {
            const std::lock_guard lock(mutex);
            launched.push_back(exe);
        };
        // No delay before closing, so the open-when-finished test sees close_requested at once.
        services.done_close_delay = std::chrono::milliseconds(0);
        return services;
    }
    std::size_t run_count() {
        const std::lock_guard lock(mutex);
        return runs.size();
    }
    void finish(Result<std::filesystem::path> result) {
        const std::lock_guard lock(mutex);
        outcome = std::move(result);
        changed.notify_all();
    }
};

// Polls every 5 ms for up to 20 s and returns false on timeout. take_result is called on each poll
// because the stage only changes there.
bool wait_for_stage_change(SetupApp& app) {
    return test::wait_until(
        [&] {
            app.take_result();
            return !std::holds_alternative<setup_stage::Installing>(app.stage);
        },
        std::chrono::seconds(20), std::chrono::milliseconds(5));
}

// picking holds a value while the picker runs on its worker, and take_picked_folder clears it once
// the answer has been taken.
bool pick_and_wait(SetupApp& app) {
    app.start_folder_pick();
    return test::wait_until(
        [&] {
            app.take_picked_folder();
            return !app.picking.has_value();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(5));
}

// The first field is the install folder and the last, open_when_finished, is off.
InstallOptions defaults() { return {"/home/ada/.local/lib/quorvane", true, true, false}; }

TEST(SetupApp, InstallsWithTheTrimmedLocationAndCannotCloseMeanwhile) {
    ScriptedInstall install;
    SetupApp app(defaults(), false, install.services());
    // Leading and trailing blanks, the tab included, must be trimmed before the install sees the
    // folder.
    app.location_text = "  /opt/apps/Quorvane \t";
    EXPECT_TRUE(app.may_close());
    app.start_install();
    EXPECT_TRUE(std::holds_alternative<setup_stage::Installing>(app.stage));
    EXPECT_FALSE(app.may_close());
    // Before finish() there is nothing to take, so the stage stays Installing and closing is still
    // refused.
    app.take_result();
    EXPECT_FALSE(app.may_close()) << "nothing stored yet";

    install.finish(std::filesystem::path("/opt/apps/Quorvane/quorvane"));
    ASSERT_TRUE(wait_for_stage_change(app));
    const auto* done = std::get_if<setup_stage::Done>(&app.stage);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->executable, "/opt/apps/Quorvane/quorvane");
    EXPECT_TRUE(app.may_close());
    EXPECT_EQ(install.runs.at(0).install_dir, "/opt/apps/Quorvane");
    EXPECT_TRUE(install.launched.empty()) << "\"Open when finished\" was off";
    // No launch and no close request, because open_when_finished is off.
    EXPECT_FALSE(app.close_requested->load());
}

TEST(SetupApp, AFailureShowsItsTextAndTryAgainKeepsTheChoices) {
    ScriptedInstall install;
    SetupApp app(defaults(), true, install.services());
    app.options.desktop_shortcut = false;
    app.start_install();
    install.finish(fail("Couldn't copy the app: Permission denied (os error 13)"));
    ASSERT_TRUE(wait_for_stage_change(app));
    const auto* failed = std::get_if<setup_stage::Failed>(&app.stage);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->error, "Couldn't copy the app: Permission denied (os error 13)");

    // Setting the stage back to Options does what "Try Again" does. The desktop_shortcut choice
    // made before the failure must reach the second run.
    app.stage = setup_stage::Options{};  // "Try Again"
    app.start_install();
    // Waits until the second run has started and set its status, so the progress read below shows
    // that run and not the first.
    test::wait_until([&] { return install.run_count() == 2; }, std::chrono::seconds(20), std::chrono::milliseconds(5));
    EXPECT_EQ(read_install_progress(*app.progress).status, "Closing Quorvane…");
    install.finish(std::filesystem::path("/x/quorvane"));
    ASSERT_TRUE(wait_for_stage_change(app));
    EXPECT_FALSE(install.runs.at(1).desktop_shortcut);
}

TEST(SetupApp, OpenWhenFinishedStartsTheProgramAndClosesTheWindow) {
    ScriptedInstall install;
    auto options = defaults();
    options.open_when_finished = true;
    SetupApp app(options, false, install.services());
    app.start_install();
    install.finish(std::filesystem::path("/home/ada/.local/lib/quorvane/quorvane"));
    // The launch and the close request happen on the install's side before take_result is called.
    // The Done stage only appears once the result is taken.
    ASSERT_TRUE(test::wait_until([&] { return app.close_requested->load(); }, std::chrono::seconds(20),
                                 std::chrono::milliseconds(5)));
    EXPECT_EQ(install.launched, (std::vector<std::filesystem::path>{"/home/ada/.local/lib/quorvane/quorvane"}));
    app.take_result();
    EXPECT_TRUE(std::holds_alternative<setup_stage::Done>(app.stage));
}

TEST(SetupApp, APickedFolderGetsTheProductFolder) {
    SetupServices services;
    // The picked folder is a parent, and the app appends the product folder to it: "/media/apps"
    // becomes "/media/apps/Quorvane".
    services.pick_folder = [] { return std::optional<std::filesystem::path>("/media/apps"); };
    SetupApp app(defaults(), false, services);
    ASSERT_TRUE(pick_and_wait(app));
    EXPECT_EQ(app.location_text, "/media/apps/Quorvane");

    // An empty optional means the picker was cancelled.
    app.services.pick_folder = [] { return std::optional<std::filesystem::path>(); };
    ASSERT_TRUE(pick_and_wait(app));
    EXPECT_EQ(app.location_text, "/media/apps/Quorvane") << "a cancelled picker changes nothing";
    EXPECT_FALSE(app.toast.has_value());
}

TEST(SetupApp, APickerThatCannotOpenSaysWhyInTheWindow) {
    SetupServices services;
    // A fixed clock point, so the toast's shown_at can be compared exactly.
    const auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    // A failed pick shows kNoFolderPicker after the "Couldn't open a folder picker: " prefix and
    // leaves the location as it was.
    services.pick_folder = []() -> FolderPick { return fail(std::string(kNoFolderPicker)); };
    services.now = [now] { return now; };
    SetupApp app(defaults(), false, services);
    ASSERT_TRUE(pick_and_wait(app));
    ASSERT_TRUE(app.toast.has_value());
    EXPECT_EQ(app.toast->text, "Couldn't open a folder picker: install zenity or kdialog");
    EXPECT_EQ(app.toast->shown_at, now);
    EXPECT_EQ(app.location_text, "/home/ada/.local/lib/quorvane") << "the location stays";
}

// The window's width leaves a long notice several lines on a plate narrower than the text.
TEST(SetupWindow, ALongNoticesTextStaysOnItsPlate) {
    const WindowOptions window = setup_window_options();
    // The headless UI uses the setup window's own size, so the notice plate is as narrow as it is
    // in the real window.
    HeadlessUi ui({static_cast<float>(window.width), static_cast<float>(window.height)});
    SetupServices services;
    const auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    services.now = [now] { return now; };
    SetupApp app(defaults(), false, services);
    app.toast = Toast{test::long_notice(), now};
    ui.bare_frame([&] { update_setup_window(app, false); });
    test::expect_toast_text_on_its_plate(false);
}

TEST(SetupLocation, TrimsWhiteSpaceOnly) {
    // Only blanks at the ends go; the inner space is kept, and a location made only of blanks
    // becomes empty.
    EXPECT_EQ(trim_location("  /a b/c \n"), "/a b/c");
    EXPECT_EQ(trim_location(" \t "), "");
}

}  // namespace
}  // namespace qvn
