/*
 * Runs the native messaging host against in-memory streams and checks each reply frame it writes.
 * Frames carry a four-byte little-endian length followed by the JSON body; the helpers build such
 * frames and split the output back into them. A parameterized table varies the instance behind the
 * port file (none, running, started on demand, or answering garbage) and the input stream. It then
 * compares the replies and the number of start requests. A last test checks that an instance's
 * reply is written again in compact form with sorted keys.
 */
#include "host/native_host.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fake_instance.hpp"
#include "host/ipc/ipc_client.hpp"
#include "host/ipc/ipc_server.hpp"
#include "host/ipc/port_file.hpp"
#include "scripted_instance.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// Little-endian: 300 (0x12C) becomes the bytes 2C 01 00 00.
std::string length_prefix(std::uint32_t length) {
    return {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
            static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
}

std::string frame(const std::string& body) { return length_prefix(static_cast<std::uint32_t>(body.size())) + body; }

// A ping padded to exactly `size` bytes.
std::string ping_of_size(std::size_t size) {
    // The head is 22 characters and the closing quote and brace 2 more, so `size` must be at least
    // 24; ping_of_size(100) pads with 76 x characters.
    std::string head = R"({"type":"ping","pad":")";
    return head + std::string(size - head.size() - 2, 'x') + "\"}";
}

std::vector<std::string> read_frames(const std::string& output) {
    std::vector<std::string> frames;
    std::size_t at = 0;
    // Splits frames while a full length header remains. A length larger than what follows leaves
    // substr clamped and `at` past the end, which the check below reports.
    while (at + 4 <= output.size()) {
        std::uint32_t length = 0;
        // Reads the header from its last byte down, so byte 0 ends up lowest: 2C 01 00 00 gives
        // 300.
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<unsigned char>(output[at + i]);
        frames.push_back(output.substr(at + 4, length));
        at += 4 + length;
    }
    EXPECT_EQ(at, output.size()) << "trailing bytes";
    return frames;
}

enum class Instance {
    None,          // nobody listens, and starting one does nothing
    Running,       // an instance listens from the start
    StartsOnDemand,  // nobody listens; starting one brings it up
    Garbage,       // something of ours listens but answers no JSON
};

struct HostCase {
    const char* name;
    Instance instance;
    std::string input;
    std::vector<std::string> replies;
    // How many times the host must ask to start an instance.
    int starts;
};

// Lets gtest name a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const HostCase& c, std::ostream* out) { *out << c.name; }

// Expected replies are compared as exact strings, key order included.
const std::string kNotRunning = R"({"error":"Quorvane is not running","ok":false})";
const std::string kBadMessage = R"({"error":"bad message","ok":false})";
const std::string kPong = R"({"ok":true,"version":"0.3.0"})";
const std::string kTooLarge = R"({"error":"message too large: Quorvane takes at most 1 MiB","ok":false})";
const std::string kPing = frame(R"({"type":"ping"})");
const std::string kAdd = frame(R"({"type":"add","url":"https://a/f.zip"})");

class NativeHost : public testing::TestWithParam<HostCase> {
protected:
    // Counts every start request, but only the StartsOnDemand case brings a server up, so the None
    // case shows what happens when starting does nothing.
    void start_instance() {
        ++starts_;
        if (GetParam().instance == Instance::StartsOnDemand) bring_up();
    }
    void bring_up() {
        // The server's token "token" matches the port file written for the garbage case. It serves
        // the fake instance, which records the calls it gets.
        Result<std::unique_ptr<IpcServer>> server = IpcServer::start(folder_.path(), "token", instance_);
        ASSERT_TRUE(server);
        server_ = std::move(*server);
    }

    test::TempDir folder_;
    test::FakeInstance instance_;
    std::unique_ptr<IpcServer> server_;
    // Built only for the Garbage case.
    std::optional<test::ScriptedInstance> garbage_;
    int starts_ = 0;
};

TEST_P(NativeHost, RepliesFrameByFrame) {
    const HostCase& c = GetParam();
    if (c.instance == Instance::Running) bring_up();
    if (c.instance == Instance::Garbage) {
        // The scripted listener answers a single connection with a line that is not JSON, then
        // refuses later connections.
        garbage_.emplace(std::vector<std::optional<std::string>>{"nonsense\n"});
        ASSERT_TRUE(write_ipc_port_file(folder_.path(), IpcEndpoint{garbage_->port(), "token"}));
    }
    test::FakeClock clock;
    NativeHostEnvironment environment;
    // The host looks for the port file in the test's folder and asks this fixture, not the system,
    // to start an instance.
    environment.data_folder = [this] { return folder_.path(); };
    environment.start_instance = [this] { start_instance(); };
    environment.clock = &clock;

    std::istringstream input(c.input);
    std::ostringstream output;
    // Returns when the input ends or the host stops on a bad frame, so every reply is in `output`
    // afterwards.
    run_native_messaging_host(input, output, environment);
    EXPECT_EQ(read_frames(output.str()), c.replies);
    EXPECT_EQ(starts_, c.starts);
    if (c.instance == Instance::StartsOnDemand) {
        // The on-demand instance must have received the add, marked as coming from the browser.
        EXPECT_EQ(instance_.calls(), std::vector<std::string>{"add https://a/f.zip from browser"});
    }
}

// In the limit and truncation cases the trailing ping gets no reply: a frame one byte over the
// host limit, or a cut header or body, ends the host after the first reply. A frame over the
// instance's byte budget instead gets kTooLarge, and the host goes on to answer the next ping.
INSTANTIATE_TEST_SUITE_P(
    Table, NativeHost,
    testing::Values(
        HostCase{"EmptyBody", Instance::Running, frame(""), {kBadMessage}, 0},
        HostCase{"NotJson", Instance::Running, frame("{"), {kBadMessage}, 0},
        HostCase{"ArrayCannotCarryTheToken", Instance::None, frame("[1]"), {kBadMessage}, 0},
        HostCase{"PingWithoutInstance", Instance::None, kPing, {kNotRunning}, 0},
        HostCase{"PingWithInstance", Instance::Running, kPing, {kPong}, 0},
        HostCase{"NullIsForwardedAsTokenOnly", Instance::Running, frame("null"),
                 {R"({"error":"missing field `type`","ok":false})"}, 0},
        HostCase{"AddStartsAnInstance", Instance::StartsOnDemand, kAdd, {R"({"ok":true})"}, 1},
        HostCase{"AddWhenNothingStarts", Instance::None, kAdd,
                 {R"({"error":"Quorvane could not be started","ok":false})"}, 1},
        HostCase{"InstanceWithoutValidReplyIsNotStartedAgain", Instance::Garbage, kAdd,
                 {R"({"error":"Quorvane did not answer","ok":false})"}, 0},
        HostCase{"SeveralFramesInOneStream", Instance::Running, kPing + frame("x") + kAdd + kPing,
                 {kPong, kBadMessage, R"({"ok":true})", kPong}, 0},
        HostCase{"ExactlyTheLimit", Instance::None, frame(ping_of_size(kMaxNativeMessageLength)), {kNotRunning}, 0},
        HostCase{"OneByteOverTheLimitEndsTheHost", Instance::None,
                 kPing + frame(ping_of_size(kMaxNativeMessageLength + 1)) + kPing, {kNotRunning}, 0},
        // The instance reads at most 1 MiB a connection: a larger frame gets a clear answer at once.
        HostCase{"BelowTheInstanceLineLimit", Instance::Running, frame(ping_of_size(kIpcConnectionByteBudget - 100)),
                 {kPong}, 0},
        HostCase{"AboveTheInstanceLineLimit", Instance::Running,
                 frame(ping_of_size(kIpcConnectionByteBudget + 1)) + kPing, {kTooLarge, kPong}, 0},
        HostCase{"TruncatedLength", Instance::None, kPing + std::string("\x05\x00", 2), {kNotRunning}, 0},
        HostCase{"TruncatedBody", Instance::None, kPing + kPing.substr(0, kPing.size() - 1), {kNotRunning}, 0}),
    [](const testing::TestParamInfo<HostCase>& info) { return std::string(info.param.name); });

// The scripted instance answers with spaces and unsorted keys, yet the host must write exactly
// kPong. It must not ask for a start, since an instance answered.
TEST(NativeHostReplies, InstanceRepliesAreWrittenAnewWithSortedKeys) {
    test::TempDir folder;
    test::ScriptedInstance instance({"{ \"version\": \"0.3.0\", \"ok\": true }\n"});
    ASSERT_TRUE(write_ipc_port_file(folder.path(), IpcEndpoint{instance.port(), "t"}));
    NativeHostEnvironment environment;
    environment.data_folder = [&] { return folder.path(); };
    environment.start_instance = [] { ADD_FAILURE() << "an instance answered"; };
    std::istringstream input(kPing);
    std::ostringstream output;
    run_native_messaging_host(input, output, environment);
    EXPECT_EQ(read_frames(output.str()), std::vector<std::string>{kPong});
}

}  // namespace
}  // namespace qvn
