// Clients that go away at awkward moments must not take the running instance with them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/ipc_test_client.hpp"
#include "sandbox.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::IpcTestClient;
using test::Sandbox;

// A named misbehaviour; the name is streamed into each assertion of its round, so a failure shows
// which case harmed the instance.
struct ClientCase {
    const char* name;
    // Talks to the instance on `port` with `token` and hangs up.
    std::function<void(IpcTestClient& client, const std::string& token)> behave;
};

// One newline-ended request line; dump sorts keys, so type "ping" with token t gives
// {"token":"t","type":"ping"} followed by a newline.
std::string line(const std::string& type, const std::string& token) {
    return json{{"type", type}, {"token", token}}.dump() + "\n";
}

const ClientCase kClients[] = {
    {"HangsUpRightAfterItsRequest",
     [](IpcTestClient& client, const std::string& token) { client.send(json{{"type", "setpopup"}, {"on", false}, {"token", token}}.dump() + "\n"); }},
    {"HangsUpWithManyRequestsUnanswered",
     [](IpcTestClient& client, const std::string& token) {
         std::string burst;
         // Two hundred pings in one send leave the instance with replies still owed when the
         // socket closes.
         for (int i = 0; i < 200; ++i) burst += line("ping", token);
         client.send(burst);
     }},
    {"HangsUpInsideALine", [](IpcTestClient& client, const std::string&) { client.send(R"({"type":"pi)"); }},
    {"HangsUpWithoutAWord", [](IpcTestClient&, const std::string&) {}},
};

TEST(IpcClients, AClientThatDisconnectsBeforeItsReplyLeavesTheInstanceAlive) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    const auto endpoint = sandbox.endpoint();
    ASSERT_TRUE(endpoint);

    for (const ClientCase& client_case : kClients) {
        {
            // The inner scope destroys the client, closing its connection, before the instance is
            // asked anything.
            IpcTestClient client(endpoint->port);
            ASSERT_TRUE(client.connected()) << client_case.name;
            client_case.behave(client, endpoint->token);
        }  // closed here, before reading anything
        // All cases run one after another against the same instance, so harm done by an earlier
        // case also shows in the later pings.
        EXPECT_EQ(sandbox.ask({{"type", "ping"}}), json({{"ok", true}, {"version", "0.3.0"}})) << client_case.name;
    }
    EXPECT_TRUE(instance->running());
}

}  // namespace
}  // namespace qvn
