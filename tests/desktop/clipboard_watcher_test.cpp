/*
 * Runs the clipboard watcher end to end. A virtual display holds the clipboard, and an engine
 * harness without a scheduler receives the downloads the watcher adds. A stepped clock paces the
 * polls, so each test decides when reads happen. The tests copy texts, step the clock, and compare
 * the engine's download URLs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_harness.hpp"
#include "host/desktop/clipboard_watcher.hpp"
#include "support/stepped_clock.hpp"
#include "support/virtual_display.hpp"
#include "support/x_clipboard.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::set_clipboard;

class ClipboardWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        // The engine's state is changed only under its mutex, here and in the helpers below.
        std::lock_guard lock(harness_.engine->state_mutex);
        harness_.engine->state.settings.download_dir = harness_.folder.path();
    }

    std::unique_ptr<ClipboardWatcher> start_watcher() {
        ClipboardWatcherOptions options;
        options.display = display_.name();
        // A short read limit keeps polls against a silent owner brief.
        options.read_limit = 300ms;
        options.clock = &clock_;
        return std::make_unique<ClipboardWatcher>(harness_.engine, harness_.runtime, options);
    }

    void copy_and_poll(std::string_view text) {
        ASSERT_TRUE(set_clipboard(display_.name(), text));
        // One clock step after each copy, so every copied text is polled.
        clock_.step();
    }

    void set_monitor(bool on) {
        std::lock_guard lock(harness_.engine->state_mutex);
        harness_.engine->state.settings.clipboard_monitor = on;
    }

    std::vector<std::string> added_urls() {
        std::lock_guard lock(harness_.engine->state_mutex);
        std::vector<std::string> urls;
        for (const Download& download : harness_.engine->state.downloads) urls.push_back(download.url);
        return urls;
    }

    test::VirtualDisplay display_;
    test::EngineHarness harness_{test::EngineHarness::without_scheduler()};
    test::SteppedClock clock_;
};

TEST_F(ClipboardWatcherTest, AddsNewlyCopiedDownloadLinksOnly) {
    // The text lying there at start is skipped. A page, two links, and a long non-link text are
    // not taken. The upper-case link is taken once, since its second copy is the same text.
    ASSERT_TRUE(set_clipboard(display_.name(), "http://127.0.0.1:9/lying-there.zip"));
    auto watcher = start_watcher();
    clock_.step();  // what lay on the clipboard at start
    copy_and_poll("http://127.0.0.1:9/first.zip");
    copy_and_poll("http://127.0.0.1:9/news/article");
    copy_and_poll("http://127.0.0.1:9/a.zip\nhttp://127.0.0.1:9/b.zip");
    copy_and_poll(std::string(5000, 'x'));
    copy_and_poll("HTTPS://127.0.0.1:9/FILE.ZIP");
    copy_and_poll("HTTPS://127.0.0.1:9/FILE.ZIP");  // the same text again
    EXPECT_EQ(added_urls(), (std::vector<std::string>{"http://127.0.0.1:9/first.zip", "HTTPS://127.0.0.1:9/FILE.ZIP"}));
}

TEST_F(ClipboardWatcherTest, LinksCopiedWhileTheMonitorIsOffAreNeverTaken) {
    auto watcher = start_watcher();
    copy_and_poll("some text");  // skipped: the first text read
    // While off, the poll takes nothing, although the link is new.
    set_monitor(false);
    copy_and_poll("http://127.0.0.1:9/while-off.zip");
    set_monitor(true);
    clock_.step();  // the link copied while off is the first new text: skipped
    copy_and_poll("http://127.0.0.1:9/after.zip");
    EXPECT_EQ(added_urls(), std::vector<std::string>{"http://127.0.0.1:9/after.zip"});
}

TEST_F(ClipboardWatcherTest, AnOwnerThatNeverAnswersDoesNotStopTheWatcher) {
    auto watcher = start_watcher();
    copy_and_poll("start");
    {
        // The silent owner lives only in this block. Two polls meet it and must time out within
        // the short limit before the later link is taken.
        test::SilentClipboardOwner owner(display_.name());
        ASSERT_TRUE(owner.owns());
        clock_.step();
        clock_.step();
    }
    copy_and_poll("http://127.0.0.1:9/later.zip");
    EXPECT_EQ(added_urls(), std::vector<std::string>{"http://127.0.0.1:9/later.zip"});
}

}  // namespace
}  // namespace qvn
