// What the program answered and finished survives a SIGKILL at the worst moment, with its window
// open on the test's own display: an acknowledged add, and a download killed between moving its
// file into place and saving that it was complete.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "desktop_session.hpp"
#include "support/http_test_server.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::kPatience;
using test::kSessionPoll;
using test::wait_until;

using CrashSurvival = test::DesktopSessionTest;

void kill_and_reap(test::ProgramProcess& instance) {
    instance.send_signal(SIGKILL);
    ASSERT_TRUE(instance.wait_for_exit().has_value());
}

TEST_F(CrashSurvival, AnAnsweredAddIsInTheStateFileBeforeTheReply) {
    // Each round kills the instance as soon as the reply is read; nothing is waited for.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::Sandbox sandbox;
        join_session(sandbox);
        auto instance = sandbox.start_instance();
        const std::string url = "http://127.0.0.1:9/kept-" + std::to_string(round) + ".zip";
        ASSERT_EQ(sandbox.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));
        kill_and_reap(*instance);
        EXPECT_TRUE(sandbox.saved_record(url).has_value()) << sandbox.saved_state().dump();
    }
}

TEST_F(CrashSurvival, AKillBetweenTheFinalRenameAndTheSaveLeavesOneCompletedFileAndNoSecondFetch) {
    test::HttpTestServer server;
    test::RouteConfig file;
    file.size = 4'300'000;
    server.route("/files/c1-3.bin", file);
    const std::string url = server.url("/files/c1-3.bin");

    // The first run stops for good right after the final rename, before anything says Completed.
    sandbox_.set_environment("QVN_TEST_HOLD_AFTER_FINAL_RENAME", "1");
    auto instance = sandbox_.start_instance();
    ASSERT_EQ(sandbox_.ask({{"type", "add"}, {"url", url}, {"silent", true}}), json({{"ok", true}}));
    ASSERT_TRUE(wait_until([&] { return test::files_below(sandbox_.home()) == std::vector<std::string>{"Downloads/c1-3.bin"}; },
                           std::chrono::seconds(60), kSessionPoll))
        << testing::PrintToString(test::files_below(sandbox_.home()));
    const std::size_t requests_of_the_first_run = server.requests().size();
    kill_and_reap(*instance);

    sandbox_.set_environment("QVN_TEST_HOLD_AFTER_FINAL_RENAME", "0");
    auto restarted = sandbox_.start_instance();
    std::optional<json> record;
    ASSERT_TRUE(wait_until(
        [&] {
            record = sandbox_.saved_record(url);
            return record && (*record)["status"] == "Completed";
        },
        kPatience, kSessionPoll))
        << sandbox_.saved_state().dump();
    EXPECT_EQ((*record)["file_name"], "c1-3.bin");
    EXPECT_EQ(test::files_below(sandbox_.home()), std::vector<std::string>{"Downloads/c1-3.bin"});
    EXPECT_EQ(test::read_file(sandbox_.home() / "Downloads" / "c1-3.bin"), test::expected_bytes(file.seed, 0, file.size));
    // Asked while the restarted instance runs: had it fetched again, the request would be in.
    EXPECT_EQ(sandbox_.ask({{"type", "ping"}}).value_or(json()).value("ok", false), true);
    EXPECT_EQ(server.requests().size(), requests_of_the_first_run);
}

TEST_F(CrashSurvival, AFailingSaveIsWrittenToStandardErrorWithTheWindowOpen) {
    std::filesystem::create_directories(sandbox_.data() / "state.json.tmp");  // like a full disk: writes fail
    auto instance = sandbox_.start_instance();
    ASSERT_EQ(sandbox_.ask({{"type", "add"}, {"url", "http://127.0.0.1:9/a.zip"}, {"silent", true}}),
              json({{"ok", true}}));
    EXPECT_TRUE(wait_until([&] { return sandbox_.error_output(0).find("couldn't be saved") != std::string::npos; },
                           kPatience, kSessionPoll))
        << sandbox_.error_output(0);
}

}  // namespace
}  // namespace qvn
