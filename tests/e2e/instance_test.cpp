// The download manager as a process: announcing itself, taking over later starts, answering IPC
// requests, ending in order, and keeping one engine per data folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>
#include <vector>
#include <ostream>

#include "host/instance/instance_lock.hpp"
#include "host/ipc_test_client.hpp"
#include "sandbox.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::kPatience;
using test::Sandbox;

// Every ping is expected to answer with this exact version.
const json kVersionReply = {{"ok", true}, {"version", "0.3.0"}};

TEST(Instance, AnnouncesItselfInAPortFileOnlyTheUserCanReadAndAnswersPing) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();

    const auto permissions = std::filesystem::status(sandbox.port_file()).permissions();
    // Only owner read and write, 0600, because the file holds the token.
    EXPECT_EQ(permissions, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string text = test::read_file(sandbox.port_file());
    // A port without a leading zero, one space, then a token of 32 lowercase hex digits.
    EXPECT_TRUE(std::regex_match(text, std::regex("[1-9][0-9]* [0-9a-f]{32}"))) << text;
    EXPECT_EQ(sandbox.ask({{"type", "ping"}}), kVersionReply);
}

TEST(Instance, LaterStartsHandTheirRequestOverAndExitAtOnce) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const auto endpoint = sandbox.endpoint();

    const std::vector<std::vector<std::string>> starts = {
        {},
        {"https://downloads.invalid/archive.zip"},
        {"--background"},
        {"--background", "https://downloads.invalid/other.zip"},
    };
    // Each start sees a running instance, passes its arguments on and exits 0, whether it has no
    // arguments, an address, --background or both.
    for (const auto& arguments : starts) {
        auto later = sandbox.start(arguments);
        EXPECT_EQ(later->wait_for_exit(kPatience), 0) << testing::PrintToString(arguments);
    }
    EXPECT_TRUE(instance->running());
    // The endpoint staying the same shows that no later start took over the port file.
    EXPECT_EQ(sandbox.endpoint(), endpoint);
    EXPECT_EQ(sandbox.ask({{"type", "ping"}}), kVersionReply);
}

TEST(Instance, AnswersRequestsAndSavesThePopupSettingBeforeItsReply) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();

    struct Step {
        json request;
        json reply;
    };
    // The steps run in order and depend on each other: settings reads back what the setpopup
    // before it set. A string for "on" and an ftp address are both refused with an error text.
    const std::vector<Step> steps = {
        {{{"type", "show"}}, {{"ok", true}}},
        {{{"type", "settings"}}, {{"ok", true}, {"videoPopup", true}}},
        {{{"type", "setpopup"}, {"on", false}}, {{"ok", true}}},
        {{{"type", "settings"}}, {{"ok", true}, {"videoPopup", false}}},
        {{{"type", "setpopup"}, {"on", "off"}}, {{"ok", false}, {"error", "invalid type: string \"off\", expected a boolean"}}},
        {{{"type", "add"}, {"url", "ftp://downloads.invalid/a.zip"}}, {{"ok", false}, {"error", "unsupported URL"}}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(sandbox.ask(step.request), step.reply) << step.request.dump();
        // Only successful setpopup steps are checked against state.json; the refused one changes
        // nothing.
        if (step.request["type"] == "setpopup" && step.reply["ok"] == true) {
            // Read right after the reply: the save must not wait for the scheduler.
            EXPECT_EQ(sandbox.saved_state()["settings"]["video_popup"], step.request["on"]);
        }
    }
    EXPECT_TRUE(instance->running());
}

enum class Ending { QuitRequest, Terminate, Interrupt };

struct EndingCase {
    const char* name;
    Ending ending;
    // With true, a local client floods the instance and reads nothing back while the instance is
    // ending.
    bool client_never_reads = false;  // a local client floods the instance and reads no reply
};
// Lets gtest print a case by its name.
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class OrderlyEnd : public testing::TestWithParam<EndingCase> {
protected:
    // Ends the instance and returns the quit reply, if the ending was a request.
    std::optional<json> end(test::ProgramProcess& instance, std::uint16_t port, const std::string& token) {
        switch (GetParam().ending) {
            case Ending::QuitRequest: {
                test::IpcTestClient client(port);
                // Requests go out as one JSON line ending in a newline, with the token taken from
                // the port file.
                auto reply = client.ask(json{{"type", "quit"}, {"token", token}}.dump() + "\n");
                // No reply gives nullopt; both signal endings also return nullopt.
                return reply ? std::optional<json>(json::parse(*reply)) : std::nullopt;
            }
            case Ending::Terminate: instance.send_signal(SIGTERM); break;
            case Ending::Interrupt: instance.send_signal(SIGINT); break;
        }
        return std::nullopt;
    }
};

TEST_P(OrderlyEnd, SavesRemovesItsPortFileAndExitsWithZero) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const auto endpoint = sandbox.endpoint();
    ASSERT_TRUE(endpoint);
    // Once state.json is removed, finding it again after exit shows that a save happened while the
    // instance was ending.
    std::filesystem::remove(sandbox.data() / "state.json");  // only the final save brings it back
    std::optional<test::IpcTestClient> greedy;
    if (GetParam().client_never_reads) {
        // The flooding client connects by port alone.
        greedy.emplace(endpoint->port);  // no token needed to be answered
        greedy->flood_without_reading();
    }

    const auto reply = end(*instance, endpoint->port, endpoint->token);
    if (GetParam().ending == Ending::QuitRequest) {
        EXPECT_EQ(reply, json({{"ok", true}}));
    }
    EXPECT_EQ(instance->wait_for_exit(kPatience), 0);
    EXPECT_TRUE(sandbox.saved_state().is_object());
    // The port file must be gone after an orderly end, whichever way it was triggered.
    EXPECT_FALSE(std::filesystem::exists(sandbox.port_file()));
}

TEST_P(OrderlyEnd, LeavesAPortFileThatAnotherInstanceWroteMeanwhile) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const auto endpoint = sandbox.endpoint();
    ASSERT_TRUE(endpoint);
    // A well-formed port file that belongs to another instance: port 40000 and a 32-character
    // token.
    const std::string foreign = "40000 " + std::string(32, 'a');
    test::write_file(sandbox.port_file(), foreign);

    (void)end(*instance, endpoint->port, endpoint->token);
    EXPECT_EQ(instance->wait_for_exit(kPatience), 0);
    // The ending instance must leave a port file whose contents are not its own.
    EXPECT_EQ(test::read_file(sandbox.port_file()), foreign);
}

// Four endings; the name generator turns each case's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Endings, OrderlyEnd,
                         testing::Values(EndingCase{"QuitRequest", Ending::QuitRequest},
                                         EndingCase{"Sigterm", Ending::Terminate},
                                         EndingCase{"Sigint", Ending::Interrupt},
                                         EndingCase{"SigtermWhileAClientNeverReads", Ending::Terminate, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Instance, TwoStartsRacingOnOneDataFolderLeaveExactlyOneEngine) {
    for (int round = 0; round < 3; ++round) {
        Sandbox sandbox;
        auto first = sandbox.start();
        auto second = sandbox.start();
        // Polls every 10 ms until one of the two has exited.
        ASSERT_TRUE(test::wait_until([&] { return !first->running() || !second->running(); }, kPatience,
                                     std::chrono::milliseconds(10)))
            << "round " << round;
        // Whichever one is still running is the winner; the one that exited lost and must have
        // exited 0.
        test::ProgramProcess& loser = first->running() ? *second : *first;
        test::ProgramProcess& winner = first->running() ? *first : *second;
        EXPECT_EQ(loser.wait_for_exit(), 0) << "round " << round;

        // The survivor owns ipc.port: a quit sent through it ends the survivor.
        ASSERT_TRUE(sandbox.wait_for_port_file());
        EXPECT_EQ(sandbox.ask({{"type", "quit"}}), json({{"ok", true}}));
        EXPECT_EQ(winner.wait_for_exit(kPatience), 0) << "round " << round;
    }
}

TEST(Instance, StartGivesUpWithAMessageWhenTheFolderHolderNeverAnswers) {
    Sandbox sandbox;
    std::filesystem::create_directories(sandbox.data());
    // The test itself holds the folder lock and never opens a port, so the start can reach no
    // instance.
    auto held = lock_data_folder(sandbox.data());  // a holder that never opens a port
    ASSERT_TRUE(held);

    auto start = sandbox.start();
    // Within 60 s the start must give up with exit code 1 and an "already running" message,
    // writing neither a port file nor state.json.
    EXPECT_EQ(start->wait_for_exit(std::chrono::seconds(60)), 1);
    EXPECT_NE(sandbox.error_output(0).find("already running"), std::string::npos) << sandbox.error_output(0);
    EXPECT_FALSE(std::filesystem::exists(sandbox.port_file()));
    EXPECT_FALSE(std::filesystem::exists(sandbox.data() / "state.json"));
}

}  // namespace
}  // namespace qvn
