/*
 * Tests IpcServer end to end over loopback. It covers the port file, several request lines on one
 * connection, and the connection limit, including who gives up a slot when all are full. It also
 * covers the per-connection byte budget and idle time-out, the delayed exit after quit, shutdown,
 * and how finish_replies waits for replies in progress. The fixture starts a server on a temporary
 * folder with a FakeInstance and records a process end in a flag unless the test supplies its own.
 * After each test it destroys the server and expects the global ipc_connection_count back at zero,
 * so a leaked handler fails that test.
 */
#include "host/ipc/ipc_server.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <ostream>

#include "support/fake_clock.hpp"
#include "fake_instance.hpp"
#include "host/ipc/port_file.hpp"
#include "ipc_test_client.hpp"
#include "support/temp_dir.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

using test::IpcTestClient;
using test::wait_until;

constexpr const char* kToken = "00112233445566778899aabbccddeeff";
// The token is the last member here; the server's line handling does not depend on member order.
const std::string kPing = std::string(R"({"type":"ping","token":")") + kToken + "\"}\n";
const std::string kPong = "{\"ok\":true,\"version\":\"0.3.0\"}\n";

class IpcServerTest : public testing::Test {
protected:
    void start(IpcServerOptions options = {}) {
        // A test's own end_process is kept; otherwise ending the process only sets ended_.
        if (!options.end_process) options.end_process = [this] { ended_ = true; };
        Result<std::unique_ptr<IpcServer>> started = IpcServer::start(folder_.path(), kToken, instance_, std::move(options));
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(*started);
    }

    void TearDown() override {
        // The server is reset before the check, so the count is read only after shutdown has ended
        // its connections.
        server_.reset();
        EXPECT_EQ(ipc_connection_count.load(), 0);
    }

    test::TempDir folder_;
    test::FakeInstance instance_;
    test::FakeClock clock_;  // outlives the server, whose threads read it
    std::atomic<bool> ended_{false};
    std::unique_ptr<IpcServer> server_;
};

TEST_F(IpcServerTest, PortFileNamesPortAndTokenAndOnlyTheUserCanReadIt) {
    start();
    std::string content = test::read_file(folder_ / "ipc.port");
    // The port and token, separated by one space and with no line feed, form the format the
    // client's read_ipc_port_file parses.
    EXPECT_EQ(content, std::to_string(server_->port()) + " " + kToken);
    struct stat info {};
    ASSERT_EQ(::stat((folder_ / "ipc.port").c_str(), &info), 0);
    // Only the permission bits are compared: 0600 is read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);  // no temporary left
}

// A conversation on one connection: each line sent and the reply line (nothing: closed).
struct Exchange {
    std::string send;
    std::optional<std::string> reply;
};

TEST_F(IpcServerTest, OneConnectionCarriesRequestsUntilAnAuthorisationFailure) {
    start();
    // A bad json reply leaves the connection usable, while an unauthorized reply closes it, so the
    // next valid ping gets nothing. An HTTP request line closes at once, even when a valid ping
    // follows its headers in the same send.
    const std::vector<std::vector<Exchange>> conversations = {
        {{kPing, kPong}, {"not json\n", "{\"error\":\"bad json\",\"ok\":false}\n"}, {kPing, kPong}},
        {{"{\"type\":\"ping\"}\n", "{\"error\":\"unauthorized\",\"ok\":false}\n"}, {kPing, std::nullopt}},
        {{"{\"type\":\"ping\",\"token\":\"x\"}\n", "{\"error\":\"unauthorized\",\"ok\":false}\n"}, {kPing, std::nullopt}},
        {{"GET / HTTP/1.1\r\n", std::nullopt}},
        {{"POST /ipc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + kPing, std::nullopt}},
        {{"{\"x\":\"\xFF\"}\n", std::nullopt}},
    };
    for (std::size_t i = 0; i < conversations.size(); ++i) {
        // Each conversation gets a fresh connection, because the closing cases would spoil a
        // shared one.
        IpcTestClient client(server_->port());
        ASSERT_TRUE(client.connected());
        for (const Exchange& exchange : conversations[i]) {
            client.send(exchange.send);
            EXPECT_EQ(client.read_line(), exchange.reply) << "conversation " << i << ", sent " << exchange.send;
        }
    }
}

TEST_F(IpcServerTest, LastLineWithoutLineFeedIsAnsweredAtTheEndOfData) {
    start();
    IpcTestClient client(server_->port());
    client.send(kPing.substr(0, kPing.size() - 1));
    // Ending the send side is what lets the server take the unterminated line as complete; the
    // second read sees the server close.
    client.finish_sending();
    EXPECT_EQ(client.read_line(), kPong);
    EXPECT_EQ(client.read_line(), std::nullopt);
}

TEST_F(IpcServerTest, ThirtyThirdClientIsRefusedAndServedOnceAHandlerEnds) {
    start();
    std::vector<std::unique_ptr<IpcTestClient>> clients;
    for (int i = 0; i < kMaxIpcConnections; ++i) {
        clients.push_back(std::make_unique<IpcTestClient>(server_->port()));
        ASSERT_EQ(clients.back()->ask(kPing), kPong) << "client " << i;  // its handler is live
    }
    // Every slot is held by a live client, so this connection gets no reply and is closed.
    IpcTestClient refused(server_->port());
    refused.send(kPing);
    EXPECT_EQ(refused.read_line(), std::nullopt);

    clients.front()->close();
    // The freed slot only counts once the handler notices the close, so the count is polled before
    // connecting again.
    ASSERT_TRUE(wait_until([] { return ipc_connection_count.load() < kMaxIpcConnections; }));
    IpcTestClient later(server_->port());
    EXPECT_EQ(later.ask(kPing), kPong);
}

TEST_F(IpcServerTest, ConnectionEndsWhenItHasSentOneMebibyte) {
    start();
    IpcTestClient client(server_->port());
    ASSERT_EQ(client.ask(kPing), kPong);
    // The ping, these spaces and one line feed add up to exactly 1024 * 1024 bytes, so the spaces
    // line ends right at the budget and gets bad json.
    std::string filler(1024 * 1024 - kPing.size() - 1, ' ');
    EXPECT_EQ(client.ask(filler + "\n"), "{\"error\":\"bad json\",\"ok\":false}\n");
    client.send(kPing);  // beyond the budget: never read
    EXPECT_EQ(client.read_line(), std::nullopt);
}

TEST_F(IpcServerTest, ReadThatCrossesTheByteBudgetIsCutAtTheBudget) {
    IpcServerOptions options;
    // One ping plus 10 bytes: the second ping in the same write is cut after 10 bytes, and that
    // fragment is parsed as a line.
    options.byte_budget = kPing.size() + 10;
    start(std::move(options));
    IpcTestClient client(server_->port());
    client.send(kPing + kPing);  // one write: the second request runs 10 bytes into the budget
    EXPECT_EQ(client.read_line(), kPong);
    EXPECT_EQ(client.read_line(), "{\"error\":\"bad json\",\"ok\":false}\n");  // its first 10 bytes
    EXPECT_EQ(client.read_line(), std::nullopt);
}

TEST_F(IpcServerTest, RequestCutOffByTheIdleTimeOutIsNotAnswered) {
    IpcServerOptions options;
    options.idle_timeout = std::chrono::milliseconds(50);
    start(std::move(options));
    IpcTestClient client(server_->port());
    client.send(kPing.substr(0, kPing.size() - 1));  // all of it but the line feed, and the sender stays
    // Unlike the end of data in the earlier test, the 50 ms idle time-out drops the partial line
    // unanswered.
    EXPECT_EQ(client.read_line(), std::nullopt);
    EXPECT_TRUE(wait_until([] { return ipc_connection_count.load() == 0; }));
}

// Every slot is held by a client that sent one request line or only part of one; a new client comes.
struct FullSlotsCase {
    const char* name;
    bool holders_authorised;
    bool grace_passed;
    bool newcomer_served;
};
void PrintTo(const FullSlotsCase& c, std::ostream* out) { *out << c.name; }

class IpcServerFullSlots : public IpcServerTest, public testing::WithParamInterface<FullSlotsCase> {};

TEST_P(IpcServerFullSlots, OnlyHoldersWithoutTheTokenPastTheirGraceGiveTheirSlotUp) {
    const FullSlotsCase& c = GetParam();
    IpcServerOptions options;
    options.clock = &clock_;
    // The grace is 3 s on the fake clock, and advancing by exactly 3 s counts as past it.
    options.unauthorised_grace = std::chrono::seconds(3);
    start(std::move(options));
    std::vector<std::unique_ptr<IpcTestClient>> holders;
    for (int i = 0; i < kMaxIpcConnections; ++i) {
        holders.push_back(std::make_unique<IpcTestClient>(server_->port()));
        if (c.holders_authorised) {
            ASSERT_EQ(holders.back()->ask(kPing), kPong) << "holder " << i;
        } else {
            holders.back()->send("{\"type\":");  // a byte now and then would do the same
        }
    }
    // All holders are counted before the fake clock moves, so they all share the same start of
    // grace.
    ASSERT_TRUE(wait_until([] { return ipc_connection_count.load() == kMaxIpcConnections; }));
    if (c.grace_passed) clock_.advance(std::chrono::seconds(3));

    IpcTestClient newcomer(server_->port());
    // ask gives nothing when the server refuses the newcomer.
    EXPECT_EQ(newcomer.ask(kPing), c.newcomer_served ? std::optional<std::string>(kPong) : std::nullopt);
    if (c.newcomer_served) {
        EXPECT_EQ(holders.front()->read_line(), std::nullopt);  // the oldest holder lost its slot
    }
}

// Only holders that never sent the token, once past their grace, lose a slot to a newcomer,
// starting with the oldest. Authorised holders keep theirs even past the grace, and unauthorised
// ones keep theirs within it.
INSTANTIATE_TEST_SUITE_P(Cases, IpcServerFullSlots,
                         testing::Values(FullSlotsCase{"NoTokenWithinGrace", false, false, false},
                                         FullSlotsCase{"NoTokenPastGrace", false, true, true},
                                         FullSlotsCase{"AuthorisedPastGrace", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IpcServerTest, SilentClientIsDroppedAfterTheIdleTimeOut) {
    IpcServerOptions options;
    options.idle_timeout = std::chrono::milliseconds(50);
    start(std::move(options));
    IpcTestClient client(server_->port());
    EXPECT_EQ(client.read_line(), std::nullopt);
    EXPECT_TRUE(wait_until([] { return ipc_connection_count.load() == 0; }));
}

TEST_F(IpcServerTest, ClientThatLeavesBeforeItsRepliesDoesNotHarmTheServer) {
    start();
    {
        IpcTestClient client(server_->port());
        std::string many;
        // Two thousand pings in one send produce replies nobody reads; the server must still count
        // the connection down and serve the next client.
        for (int i = 0; i < 2000; ++i) many += kPing;
        client.send(many);
    }  // closed without reading: the server's replies meet a reset connection
    ASSERT_TRUE(wait_until([] { return ipc_connection_count.load() == 0; }));
    IpcTestClient next(server_->port());
    EXPECT_EQ(next.ask(kPing), kPong);
}

// The delayed exit skips the orderly end, so it deletes ipc.port itself, but only while the file
// is still ours: another instance may have taken the folder over in the meantime.
struct DelayedExitCase {
    const char* name;
    std::optional<IpcEndpoint> replaced_by;  // another instance's file written before the quit
    std::optional<std::string> port_file_at_end;  // nothing: no file when the process ends
};
void PrintTo(const DelayedExitCase& c, std::ostream* out) { *out << c.name; }

class IpcServerDelayedExit : public IpcServerTest, public testing::WithParamInterface<DelayedExitCase> {};

TEST_P(IpcServerDelayedExit, QuitSavesRemovesItsOwnPortFileAndEndsTheProcessAfterTheDelay) {
    const DelayedExitCase& param = GetParam();
    test::FakeClock clock;
    std::promise<std::optional<std::string>> port_file_at_end;
    IpcServerOptions options;
    options.clock = &clock;
    // This records whether ipc.port exists, and what it holds, at the moment the process would
    // end, and hands it to the test through the promise.
    options.end_process = [&] {
        const std::filesystem::path file = folder_ / "ipc.port";
        port_file_at_end.set_value(std::filesystem::exists(file) ? std::optional(test::read_file(file)) : std::nullopt);
        ended_ = true;
    };
    start(std::move(options));
    if (param.replaced_by) {
        ASSERT_TRUE(write_ipc_port_file(folder_.path(), *param.replaced_by));
    }
    IpcTestClient client(server_->port());
    EXPECT_EQ(client.ask(std::string(R"({"type":"quit","token":")") + kToken + "\"}\n"), "{\"ok\":true}\n");
    std::future<std::optional<std::string>> at_end = port_file_at_end.get_future();
    // The 60 s bound only limits the wait for end_process; the delay itself is the 2500 ms
    // recorded on the fake clock.
    ASSERT_EQ(at_end.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(at_end.get(), param.port_file_at_end);
    EXPECT_EQ(instance_.calls(), (std::vector<std::string>{"quit", "save"}));
    EXPECT_EQ(clock.sleeps(), std::vector<Clock::duration>{std::chrono::milliseconds(2500)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IpcServerDelayedExit,
    testing::Values(DelayedExitCase{"OwnFile", std::nullopt, std::nullopt},
                    DelayedExitCase{"AnotherInstancesFile", IpcEndpoint{4242, "ffffffffffffffffffffffffffffffff"},
                                    "4242 ffffffffffffffffffffffffffffffff"}),
    [](const testing::TestParamInfo<DelayedExitCase>& info) { return std::string(info.param.name); });

TEST_F(IpcServerTest, ShutdownEndsIdleConnectionsAndRemovesItsOwnPortFile) {
    start();
    IpcTestClient client(server_->port());
    ASSERT_EQ(client.ask(kPing), kPong);
    server_.reset();  // the client is still connected and idle
    EXPECT_EQ(client.read_line(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "ipc.port"));
}

TEST_F(IpcServerTest, PortFileOfAnotherInstanceStaysOnShutdown) {
    start();
    // Overwriting the file after start gives it another instance's port and token, so shutdown
    // leaves it as it is.
    ASSERT_TRUE(write_ipc_port_file(folder_.path(), IpcEndpoint{4242, "ffffffffffffffffffffffffffffffff"}));
    server_.reset();
    EXPECT_EQ(test::read_file(folder_ / "ipc.port"), "4242 ffffffffffffffffffffffffffffffff");
}

// An instance whose popup save blocks until the test lets it go on.
class SlowSaveInstance final : public InstanceControl {
public:
    void show_window() override {}
    void request_quit() override {}
    bool video_popup() override { return true; }
    // Signals entry, then blocks until release(); each promise can be fulfilled once, so one
    // instance serves a single setpopup and a single entered() call.
    void set_video_popup_and_save(bool) override {
        entered_.set_value();
        release_.get_future().wait();
    }
    void submit_add(AddRequest, std::string) override {}
    void save_state() override {}

    std::future<void> entered() { return entered_.get_future(); }
    void release() { release_.set_value(); }

private:
    std::promise<void> entered_;
    std::promise<void> release_;
};

TEST(IpcServerEnd, FinishingRepliesWaitsForTheReplyInProgressAndDropsLaterRequests) {
    test::TempDir folder;
    SlowSaveInstance instance;
    auto entered = instance.entered();
    auto server = IpcServer::start(folder.path(), kToken, instance, {});
    ASSERT_TRUE(server);
    IpcTestClient saving((*server)->port());
    IpcTestClient later((*server)->port());
    saving.send(std::string(R"({"type":"setpopup","on":false,"token":")") + kToken + "\"}\n");
    // Waiting here puts the setpopup handler inside the save before finish_replies starts.
    entered.wait();

    auto finished = std::async(std::launch::async, [&] { (*server)->finish_replies(); });
    EXPECT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::timeout);  // the save still runs
    instance.release();
    EXPECT_EQ(saving.read_line(), "{\"ok\":true}\n");
    finished.wait();

    // This client connected before finish_replies but sends afterwards, and its ping gets no
    // reply.
    later.send(kPing);
    EXPECT_EQ(later.read_line(), std::nullopt);
}

TEST(IpcServerEnd, FinishingRepliesIsBoundedWhenAClientNeverReads) {
    test::TempDir folder;
    test::FakeInstance instance;
    IpcServerOptions options;
    options.reply_send_timeout = std::chrono::milliseconds(200);
    options.byte_budget = 256 * 1024 * 1024;  // the client is not stopped by its budget first
    auto server = IpcServer::start(folder.path(), kToken, instance, std::move(options));
    ASSERT_TRUE(server);
    IpcTestClient greedy((*server)->port());
    // The client sends without reading, so the server's replies fill the socket buffers; the 200
    // ms reply_send_timeout is expected to let finish_replies return well within 10 s.
    greedy.flood_without_reading();

    auto finished = std::async(std::launch::async, [&] { (*server)->finish_replies(); });
    const bool ended = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the end waits for a client that does not read";
    if (!ended) greedy.close();  // lets a blocked server go, so that the test ends
}

}  // namespace
}  // namespace qvn
