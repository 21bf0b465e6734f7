#include "platform/network/loopback_owner.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/ipc/ipc_client.hpp"
#include "host/ipc/port_file.hpp"
#include "platform/network/socket.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// Each table handed to the lookup begins with this header line, as /proc/net/tcp does, so only the
// rows after it are data.
const std::string kTcpTitle =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
const std::string kTcp6Title =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
    "tm->when retrnsmt   uid  timeout inode\n";

// Builds one table row where only the local address, the state and the uid vary; the remote
// address, queues, timers and inode are fixed filler.
std::string row(const std::string& local, const std::string& state, int uid) {
    return "   0: " + local + " 00000000:0000 " + state + " 00000000:00000000 00:00000000 00000000 " +
           std::to_string(uid) + "        0 4242 1 0000000000000000 100 0 0 10 0\n";
}

struct OwnerCase {
    const char* name;
    std::string tcp;
    std::string tcp6;
    // The uid the lookup must return, or nothing when no single owner is reachable.
    std::optional<uid_t> expected;
};

TEST(LoopbackListenerOwner, OwnerOfEveryListenerReachableAt127001) {
    // Port 8080 is 1F90.
    const std::vector<OwnerCase> cases = {
        {"loopback", row("0100007F:1F90", "0A", 1000), "", 1000},
        {"any address", row("00000000:1F90", "0A", 1000), "", 1000},
        {"other port", row("0100007F:1F91", "0A", 1000), "", std::nullopt},
        {"not listening", row("0100007F:1F90", "01", 1000), "", std::nullopt},
        {"other loopback address", row("0200007F:1F90", "0A", 1000), "", std::nullopt},
        {"IPv6 any", "", row("00000000000000000000000000000000:1F90", "0A", 7), 7},
        {"IPv6 mapped loopback", "", row("0000000000000000FFFF00000100007F:1F90", "0A", 7), 7},
        {"IPv6 loopback only", "", row("00000000000000000000000001000000:1F90", "0A", 7), std::nullopt},
        {"two owners", row("0100007F:1F90", "0A", 1000), row("00000000000000000000000000000000:1F90", "0A", 0),
         std::nullopt},
        {"same owner twice", row("0100007F:1F90", "0A", 1000) + row("00000000:1F90", "0A", 1000), "", 1000},
    };
    // Each case gets both tables with their header lines, so an empty string stands for a table
    // with no rows; the case name is printed on failure.
    for (const OwnerCase& c : cases) {
        EXPECT_EQ(loopback_listener_owner(kTcpTitle + c.tcp, kTcp6Title + c.tcp6, 8080), c.expected) << c.name;
    }
}

TEST(LoopbackListenerOwner, OwnListenerIsOurs) {
    Result<LoopbackListener> listener = listen_on_loopback();
    ASSERT_TRUE(listener);
    // The port-only form must find a listener this process just opened and report the effective
    // uid.
    EXPECT_EQ(loopback_listener_owner(listener->port), ::geteuid());
    EXPECT_TRUE(loopback_listener_is_ours(listener->port));
}

// A listener of another user may have taken the port of a stale port file: the client must not
// hand it the token. Needs the right to change user, so it runs only as root.
TEST(LoopbackListenerOwner, TokenIsNotSentToAnotherUsersListener) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
    // The child sends its port up one pipe; the parent closing the other pipe tells the child it
    // may check for connections.
    int port_pipe[2];
    int done_pipe[2];
    ASSERT_EQ(::pipe(port_pipe), 0);
    ASSERT_EQ(::pipe(done_pipe), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(port_pipe[0]);
        ::close(done_pipe[1]);
        // The child gives up root for another uid and gid before listening, so the listener is not
        // the test's. Exit codes 2 to 4 mark setup failures, distinct from the 1 for a contact.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        Result<LoopbackListener> listener = listen_on_loopback();
        if (!listener) ::_exit(3);
        std::uint16_t port = listener->port;
        if (::write(port_pipe[1], &port, sizeof port) != sizeof port) ::_exit(4);
        char byte;
        (void)::read(done_pipe[0], &byte, 1);  // until the parent is done
        // Once the parent is done, a poll with zero timeout tells at once whether a connection is
        // pending on the listener.
        pollfd pending{listener->socket.get(), POLLIN, 0};
        ::_exit(::poll(&pending, 1, 0) == 0 ? 0 : 1);  // 1: somebody connected
    }
    ::close(port_pipe[1]);
    ::close(done_pipe[0]);
    std::uint16_t port = 0;
    // The parent closed its write end first, so this read returns 0 and fails the assertion if the
    // child exits without sending a port.
    ASSERT_EQ(::read(port_pipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));

    test::TempDir folder;
    // The port file points at the other user's port with a token, as a stale file would.
    ASSERT_TRUE(write_ipc_port_file(folder.path(), IpcEndpoint{port, "secret"}));
    EXPECT_FALSE(loopback_listener_is_ours(port));
    // The client must report no instance rather than contact that listener.
    EXPECT_EQ(exchange_ipc_message(folder.path(), {{"type", "ping"}}, std::chrono::seconds(2)).error(),
              IpcFailure::NoInstance);

    ::close(done_pipe[1]);
    ::close(port_pipe[0]);
    int status = 0;
    // Closing the write end of done_pipe ends the child's blocking read, so the child now reports
    // through its exit status.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's listener was contacted";
}

}  // namespace
}  // namespace qvn
