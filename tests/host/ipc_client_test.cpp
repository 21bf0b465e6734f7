/*
 * Tests the client side of the local IPC: parsing of the port file, and exchange_ipc_message and
 * send_ipc_message talking to scripted listeners, bare loopback listeners and a real IpcServer.
 * The fixture keeps a temporary folder and rewrites its port file before each exchange, so the
 * client reaches whichever listener the test just started. Failures are split into NoInstance, for
 * no port file, no listener or a request that cannot carry the token, and NoValidReply, for a
 * connection that gave no well-formed reply in time. The stop_running_instance tests use a fake
 * clock and count the requests and recorded sleeps.
 */
#include "host/ipc/ipc_client.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_instance.hpp"
#include "host/instance/stop_instance.hpp"
#include "host/ipc/ipc_server.hpp"
#include "host/ipc/line_reader.hpp"
#include "host/ipc/port_file.hpp"
#include "platform/network/socket.hpp"
#include "scripted_instance.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

struct PortFileCase {
    std::string content;
    std::optional<IpcEndpoint> expected;
};

TEST(ReadIpcPortFile, FirstWordIsThePortSecondTheToken) {
    // Leading whitespace and one plus sign are accepted, and the port must be a whole number from
    // 0 to 65535. A missing token gives an empty token, and words after the token are ignored.
    const std::vector<PortFileCase> cases = {
        {"8080 abc", IpcEndpoint{8080, "abc"}},
        {"+8080 abc", IpcEndpoint{8080, "abc"}},
        {"  \n 123\t tok extra words", IpcEndpoint{123, "tok"}},
        {"5\xC2\xA0tok", IpcEndpoint{5, "tok"}},  // no-break space separates too
        {"8080", IpcEndpoint{8080, ""}},
        {"0 t", IpcEndpoint{0, "t"}},
        {"65535 t", IpcEndpoint{65535, "t"}},
        {"65536 t", std::nullopt},
        {"80a t", std::nullopt},
        {"-1 t", std::nullopt},
        {"++1 t", std::nullopt},
        {"+ t", std::nullopt},
        {"", std::nullopt},
        {"80 \xFF", std::nullopt},
    };
    test::TempDir folder;
    EXPECT_EQ(read_ipc_port_file(folder.path()), std::nullopt);  // no file
    for (const PortFileCase& c : cases) {
        // Each case overwrites the same ipc.port, so one folder serves the whole table.
        test::write_file(folder / "ipc.port", c.content);
        EXPECT_EQ(read_ipc_port_file(folder.path()), c.expected) << testing::PrintToString(c.content);
    }
}

class IpcClientTest : public testing::Test {
protected:
    void point_port_file_at(std::uint16_t port, const std::string& token = "tok") {
        ASSERT_TRUE(write_ipc_port_file(folder_.path(), IpcEndpoint{port, token}));
    }
    Result<json, IpcFailure> exchange(json request, std::chrono::milliseconds timeout = 2s) {
        return exchange_ipc_message(folder_.path(), std::move(request), timeout);
    }

    test::TempDir folder_;
};

TEST_F(IpcClientTest, NobodyListeningIsToldApartFromNoValidReply) {
    EXPECT_EQ(exchange({{"type", "ping"}}).error(), IpcFailure::NoInstance);  // no port file

    // The listener closes at the end of the block, leaving its port with nobody listening, so the
    // refused connection counts as NoInstance rather than NoValidReply.
    std::uint16_t closed_port = 0;
    {
        Result<LoopbackListener> listener = listen_on_loopback();
        ASSERT_TRUE(listener);
        closed_port = listener->port;
    }
    point_port_file_at(closed_port);
    EXPECT_EQ(exchange({{"type", "ping"}}).error(), IpcFailure::NoInstance);

    // Each of these reaches a listener: no reply, a non-JSON line, an empty line and a line the
    // parser rejects; so each is NoValidReply.
    const std::vector<std::optional<std::string>> bad_replies = {std::nullopt, "not json\n", "\n", "{\"ok\":\xFF}\n"};
    for (const std::optional<std::string>& reply : bad_replies) {
        test::ScriptedInstance instance({reply});
        point_port_file_at(instance.port());
        EXPECT_EQ(exchange({{"type", "ping"}}).error(), IpcFailure::NoValidReply) << reply.value_or("(none)");
    }
}

TEST_F(IpcClientTest, SilentInstanceGivesNoValidReplyAfterTheReplyTimeOut) {
    // A listener that never accepts still takes the connection into its backlog, so the request
    // is sent and the reply never comes.
    Result<LoopbackListener> silent = listen_on_loopback();
    ASSERT_TRUE(silent);
    point_port_file_at(silent->port);
    EXPECT_EQ(exchange({{"type", "ping"}}, 50ms).error(), IpcFailure::NoValidReply);
}

// An instance that writes a whole reply except its line feed, then closes or keeps the connection.
struct CutReplyCase {
    bool instance_closes;
    bool reply_taken;
};

TEST_F(IpcClientTest, ReplyWithoutLineFeedCountsOnlyAtTheEndOfTheData) {
    // When the instance closes, the end of data completes the cut line and it is parsed. When the
    // instance stays open, the client waits for a line feed until the 100 ms timeout.
    for (const CutReplyCase& c : {CutReplyCase{true, true}, CutReplyCase{false, false}}) {
        Result<LoopbackListener> listener = listen_on_loopback();
        ASSERT_TRUE(listener);
        point_port_file_at(listener->port);
        // The socket is captured by reference; the jthread is declared after the listener, so it
        // is joined before the listener is destroyed.
        std::jthread instance([&socket = listener->socket, closes = c.instance_closes] {
            Result<UniqueFd> connection = accept_connection(socket.get());
            if (!connection) return;
            LineReader request(connection->get(), 1 << 20);
            (void)request.read_line();
            (void)send_all(connection->get(), "{\"ok\":true}");
            if (closes) return;
            (void)request.read_line();  // held open until the client gives up
        });
        Result<json, IpcFailure> reply = exchange({{"type", "ping"}}, 100ms);
        EXPECT_EQ(reply.has_value(), c.reply_taken) << "instance closes: " << c.instance_closes;
        if (c.reply_taken && reply) {
            EXPECT_EQ(*reply, json({{"ok", true}}));
        }
        if (!c.reply_taken && !reply) {
            EXPECT_EQ(reply.error(), IpcFailure::NoValidReply);
        }
    }
}

TEST_F(IpcClientTest, AddsTheTokenAndReturnsAnyReplyValue) {
    // Four connections take these replies in order. send_ipc_message gives true only for the reply
    // whose ok is the boolean true; the string "true" and false both give false.
    test::ScriptedInstance instance({"[1,2]\n", "{\"ok\":true}\n", "{\"ok\":\"true\"}\n", "{\"ok\":false}\n"});
    point_port_file_at(instance.port(), "secret");
    Result<json, IpcFailure> reply = exchange({{"type", "show"}, {"token", "forged"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, json::parse("[1,2]"));
    // A null request goes out as an object holding only the token, as the second recorded line
    // shows.
    EXPECT_TRUE(send_ipc_message(folder_.path(), nullptr));
    EXPECT_FALSE(send_ipc_message(folder_.path(), {{"type", "ping"}}));
    EXPECT_FALSE(send_ipc_message(folder_.path(), {{"type", "ping"}}));
    EXPECT_EQ(instance.requests(), (std::vector<std::string>{
                                       "{\"token\":\"secret\",\"type\":\"show\"}\n",
                                       "{\"token\":\"secret\"}\n",
                                       "{\"token\":\"secret\",\"type\":\"ping\"}\n",
                                       "{\"token\":\"secret\",\"type\":\"ping\"}\n",
                                   }));
}

TEST_F(IpcClientTest, RequestThatCannotCarryTheTokenIsNotSent) {
    test::ScriptedInstance instance({"{\"ok\":true}\n"});
    point_port_file_at(instance.port());
    // Arrays and strings have no place for a token member, so nothing is sent.
    EXPECT_EQ(exchange(json::array({1})).error(), IpcFailure::NoInstance);
    EXPECT_EQ(exchange("text").error(), IpcFailure::NoInstance);
    EXPECT_TRUE(instance.requests().empty());
}

TEST_F(IpcClientTest, StaleTokenIsNotAcceptedByARealServer) {
    test::FakeInstance fake;
    Result<std::unique_ptr<IpcServer>> server = IpcServer::start(folder_.path(), "right", fake);
    ASSERT_TRUE(server);
    EXPECT_TRUE(send_ipc_message(folder_.path(), {{"type", "show"}}));
    // Same server, different token: the server refuses this show, so only the first reaches the
    // instance.
    point_port_file_at((*server)->port(), "stale");
    EXPECT_FALSE(send_ipc_message(folder_.path(), {{"type", "show"}}));
    EXPECT_EQ(fake.calls(), std::vector<std::string>{"show"});
}

TEST_F(IpcClientTest, StopRunningInstancePingsUntilTheInstanceIsGone) {
    test::FakeClock clock;
    stop_running_instance(folder_.path(), clock);  // nobody there: returns at once
    EXPECT_TRUE(clock.sleeps().empty());

    {
        // Four replies cover the quit and three pings, so the next ping finds no answer.
        test::ScriptedInstance instance(std::vector<std::optional<std::string>>(4, "{\"ok\":true}\n"));
        point_port_file_at(instance.port());
        stop_running_instance(folder_.path(), clock);
        std::vector<std::string> requests = instance.requests();
        ASSERT_EQ(requests.size(), 4u);
        EXPECT_EQ(requests[0], "{\"token\":\"tok\",\"type\":\"quit\"}\n");
        EXPECT_EQ(requests[3], "{\"token\":\"tok\",\"type\":\"ping\"}\n");
    }
    // Three answered pings, the fourth refused, then the settling wait.
    std::vector<Clock::duration> expected(4, 200ms);
    expected.push_back(300ms);
    EXPECT_EQ(clock.sleeps(), expected);
}

TEST_F(IpcClientTest, StopRunningInstanceGivesUpAfterEightSeconds) {
    test::FakeClock clock;
    test::ScriptedInstance instance(std::vector<std::optional<std::string>>(100, "{\"ok\":true}\n"));
    point_port_file_at(instance.port());
    // The instance keeps answering, so the polling ends by its limit: 40 waits of 200 ms make the
    // eight seconds, and the 300 ms settling wait still comes last.
    stop_running_instance(folder_.path(), clock);
    EXPECT_EQ(instance.requests().size(), 41u);  // the quit and 40 pings, 200 ms apart
    EXPECT_EQ(clock.sleeps().back(), Clock::duration(300ms));
}

}  // namespace
}  // namespace qvn
