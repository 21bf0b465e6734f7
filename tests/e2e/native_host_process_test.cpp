// The native-messaging host as the browser runs it: frames on standard input and output, the
// running instance behind it, started in the background when none runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "integration/extension_ids.hpp"
#include "sandbox.hpp"
#include "support/http_test_server.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using nlohmann::json;
using test::Sandbox;

std::string frame(const json& message) {
    const std::string body = message.dump();
    const auto length = static_cast<std::uint32_t>(body.size());
    std::string bytes{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                      static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
    return bytes + body;
}

// The next reply frame's body, or nothing when none came.
std::optional<std::string> read_reply(test::ProgramProcess& host) {
    const auto prefix = host.read_output(4);
    if (!prefix) return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>((*prefix)[i]);
    return host.read_output(length);
}

std::unique_ptr<test::ProgramProcess> start_host(Sandbox& sandbox, std::string origin) {
    return sandbox.start({std::move(origin)}, Sandbox::Pipes{.input = true, .output = true});
}

TEST(NativeHostProcess, AnswersPingItselfWithoutAnInstanceAndStartsNone) {
    Sandbox sandbox;
    auto host = start_host(sandbox, "chrome-extension://abcdefghijklmnop/");
    ASSERT_TRUE(host->write_input(frame({{"type", "ping"}})));
    EXPECT_EQ(read_reply(*host), R"({"error":"Quorvane is not running","ok":false})");
    host->close_input();
    EXPECT_EQ(host->wait_for_exit(test::kPatience), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox.port_file()));
}

TEST(NativeHostProcess, PassesPingToTheRunningInstance) {
    Sandbox sandbox;
    auto instance = sandbox.start_instance();
    auto host = start_host(sandbox, std::string(FIREFOX_ADDON_ID));
    ASSERT_TRUE(host->write_input(frame({{"type", "ping"}})));
    EXPECT_EQ(read_reply(*host), R"({"ok":true,"version":"0.3.0"})");
    ASSERT_TRUE(host->write_input(frame({{"type", "ping"}, {"token", "a guess"}})));
    EXPECT_EQ(read_reply(*host), R"({"ok":true,"version":"0.3.0"})");  // the host puts the real token in
    host->close_input();
    EXPECT_EQ(host->wait_for_exit(test::kPatience), 0);
    EXPECT_TRUE(instance->running());
}

TEST(NativeHostProcess, AnAddWithoutAnInstanceStartsOneInTheBackgroundThatAnswers) {
    test::HttpTestServer server;
    test::RouteConfig file;
    file.size = 10'000;
    server.route("/page/video-notes.pdf", file);

    Sandbox sandbox;  // its end asks the started instance to quit and waits until it is gone
    auto host = start_host(sandbox, "chrome-extension://abcdefghijklmnop/");
    ASSERT_TRUE(host->write_input(frame({{"type", "add"}, {"url", server.url("/page/video-notes.pdf")}})));
    EXPECT_EQ(read_reply(*host), R"({"ok":true})");
    EXPECT_TRUE(sandbox.endpoint().has_value());
    EXPECT_FALSE(sandbox.no_instance_holds_the_folder());

    host->close_input();
    EXPECT_EQ(host->wait_for_exit(test::kPatience), 0);
    // The instance lives on after the host; stop it as an uninstaller would.
    EXPECT_EQ(sandbox.ask({{"type", "quit"}}), json({{"ok", true}}));
    EXPECT_TRUE(test::wait_until([&] { return sandbox.no_instance_holds_the_folder(); }, test::kPatience,
                                 std::chrono::milliseconds(10)));
    EXPECT_FALSE(std::filesystem::exists(sandbox.port_file()));
}

}  // namespace
}  // namespace qvn
