/*
 * Starts /bin/sh through spawn_detached and has it write a report on its session, standard streams
 * and ignored signals, then checks that report; a second test checks that a missing program gives
 * an error.
 */
#include "platform/processes/process.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>

#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// The child reports its session, its standard streams and whether it ignores SIGPIPE.
TEST(SpawnDetached, ChildRunsInItsOwnSessionWithNullStreamsAndDefaultSignals) {
    test::TempDir folder;
    std::signal(SIGPIPE, SIG_IGN);  // as in the host; must not reach the child
    // Field 6 of /proc/PID/stat is the session id, and SigIgn in /proc/PID/status is a hex mask of
    // ignored signals. The report is: pid, session, the targets of fds 0 to 2, then that mask.
    const std::string script =
        "read -r stat < /proc/$$/stat; set -- $stat; session=$6;"
        "ignored=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status);"
        "printf '%s %s %s %s %s %s\\n' $$ \"$session\" \"$(readlink /proc/$$/fd/0)\" \"$(readlink /proc/$$/fd/1)\""
        " \"$(readlink /proc/$$/fd/2)\" \"$ignored\" > \"$REPORT\"";
    ::setenv("REPORT", (folder / "report").c_str(), 1);
    Result<pid_t> child = spawn_detached("/bin/sh", {"-c", script});
    ::unsetenv("REPORT");
    ASSERT_TRUE(child) << child.error();
    int status = 0;
    ASSERT_EQ(::waitpid(*child, &status, 0), *child);
    ASSERT_TRUE(WIFEXITED(status));
    std::string pid = std::to_string(*child);
    std::string report = test::read_file(folder / "report");
    // A session equal to the pid means the child leads its own session.
    std::string expected_start = pid + " " + pid + " /dev/null /dev/null /dev/null ";
    ASSERT_TRUE(report.starts_with(expected_start)) << report;
    unsigned long long ignored = std::stoull(report.substr(expected_start.size()), nullptr, 16);
    // Signal n is bit n-1 of the mask.
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << "SIGPIPE is still ignored in the child";
}

TEST(SpawnDetached, MissingProgramFails) {
    EXPECT_FALSE(spawn_detached("/nonexistent/quorvane", {"--background"}));
}

}  // namespace
}  // namespace qvn
