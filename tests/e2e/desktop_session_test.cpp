// The clipboard monitor as a user meets it: texts copied on the test's own display while the
// program runs with its window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.hpp"
#include "support/wait_until.hpp"
#include "support/x_clipboard.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::kPatience;
using test::kSessionPoll;
using test::wait_until;

using ClipboardMonitorTest = test::DesktopSessionTest;

// As a user would: copy texts one after the other; the program reads each before the next comes.
// The first text the monitor reads is never taken, whether it lay there at the start or was the
// first one copied after it.
TEST_F(ClipboardMonitorTest, CopiedDownloadLinksAreAddedAsCopied) {
    const std::vector<std::string> then_copied = {
        "http://127.0.0.1:9/second.zip",
        "http://127.0.0.1:9/news/article",
        "http://127.0.0.1:9/a.zip\nhttp://127.0.0.1:9/b.zip",
        std::string(5000, 'x'),
        "HTTPS://127.0.0.1:9/FILE.ZIP",
    };
    for (const bool lying_there_at_start : {true, false}) {
        SCOPED_TRACE(lying_there_at_start ? "a link lies on the clipboard at the start" : "an empty clipboard at the start");
        test::Sandbox sandbox;
        join_session(sandbox);
        std::unique_ptr<test::ProgramProcess> instance;
        if (!lying_there_at_start) instance = sandbox.start_instance();
        {
            test::OneReadClipboard first(display_.name(), "http://127.0.0.1:9/first.zip");
            if (lying_there_at_start) instance = sandbox.start_instance();
            ASSERT_TRUE(first.wait_until_read());
        }
        for (const std::string& text : then_copied) {
            test::OneReadClipboard copy(display_.name(), text);
            ASSERT_TRUE(copy.wait_until_read()) << text.substr(0, 40);
        }
        ASSERT_TRUE(wait_until([&] { return test::saved_urls(sandbox).size() >= 2; }, kPatience, kSessionPoll));
        EXPECT_EQ(test::saved_urls(sandbox), (std::vector<std::string>{"http://127.0.0.1:9/second.zip", "HTTPS://127.0.0.1:9/FILE.ZIP"}));
        EXPECT_EQ(sandbox.ask({{"type", "quit"}}).value_or(json()).value("ok", false), true);
        EXPECT_EQ(instance->wait_for_exit(kPatience), 0);
    }
}

TEST_F(ClipboardMonitorTest, AClipboardOwnerThatNeverAnswersDoesNotStopTheProgram) {
    test::SilentClipboardOwner owner(display_.name());
    ASSERT_TRUE(owner.owns());
    auto instance = sandbox_.start_instance();
    EXPECT_EQ(sandbox_.ask({{"type", "ping"}}).value_or(json()).value("ok", false), true);
    EXPECT_EQ(sandbox_.ask({{"type", "quit"}}).value_or(json()).value("ok", false), true);
    EXPECT_EQ(instance->wait_for_exit(test::kPatience), 0);
}

}  // namespace
}  // namespace qvn
