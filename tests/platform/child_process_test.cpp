/*
 * Runs real children through /bin/sh and printf to check the process layer: ChildProcess::start
 * launches a command, collect_output or PipeLineReader drains its pipes, and wait or wait_until
 * reaps it into an ExitStatus. run_to_end wraps the same steps and reports failures as a
 * ChildRunFailure kind. The tests read Linux's /proc to see a child's descriptors, process group
 * and liveness. run_collect drains output before waiting, so a child that writes more than a pipe
 * holds is not left blocked.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stop_token>
#include <string>

#include "platform/processes/child_output.hpp"
#include "platform/processes/child_process.hpp"
#include "platform/processes/child_run.hpp"
#include "support/wait_until.hpp"

namespace qvn {
namespace {

// Wraps a script as sh -c so tests can use shell features; the script is a single argument, so
// nothing outside it is parsed by a shell.
ChildCommand shell(const std::string& script) {
    ChildCommand command;
    command.program = "/bin/sh";
    command.arguments = {"-c", script};
    return command;
}

// Starts, drains with a 30-second deadline, then reaps. A start failure records a test failure and
// returns empty output. status is written only when the wait succeeds, and a collection that fails
// yields empty output rather than partial text.
CollectedOutput run_collect(const ChildCommand& command, ExitStatus* status = nullptr) {
    auto child = ChildProcess::start(command);
    EXPECT_TRUE(child) << (child ? "" : child.error());
    if (!child) return {};
    auto output = collect_output(*child, std::chrono::steady_clock::now() + std::chrono::seconds(30));
    auto exit = child->wait();
    EXPECT_TRUE(exit);
    if (status && exit) *status = *exit;
    return output.value_or(CollectedOutput{});
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchanged) {
    ChildCommand command;
    command.program = "/usr/bin/printf";
    // Each argument holds shell syntax; printf echoes them back unchanged only if no shell sits
    // between start and exec.
    command.arguments = {"%s|", "a b", "$HOME", "; rm -rf /", "*"};
    EXPECT_EQ(run_collect(command).out, "a b|$HOME|; rm -rf /|*|");
}

TEST(ChildProcess, StandardStreamsEnvironmentAndDescriptors) {
    // The script prints, in order: a marker once cat sees end of input, the merged environment,
    // its open descriptors, its process group id (field 5 of /proc stat) and its pid.
    ChildCommand command = shell(
        "cat; echo in-done; echo \"$QVN_EXTRA|$HOME\"; echo err >&2; ls /proc/self/fd | sort -n | tr '\\n' ' '; echo;"
        " cut -d' ' -f5 /proc/$$/stat; echo $$");
    // extra_environment adds to the inherited environment, which is why HOME still appears beside
    // QVN_EXTRA.
    command.extra_environment = {{"QVN_EXTRA", "set"}};
    ExitStatus status;
    const CollectedOutput output = run_collect(command, &status);
    EXPECT_TRUE(status.success());
    EXPECT_EQ(output.err, "err\n");
    std::istringstream lines(output.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "in-done");  // standard input was empty
    std::getline(lines, line);
    EXPECT_EQ(line, "set|" + std::string(getenv("HOME") ? getenv("HOME") : ""));
    std::getline(lines, line);
    // 0, 1, 2 and the listing's own descriptor; nothing inherited.
    EXPECT_EQ(line.substr(0, 6), "0 1 2 ");
    // At most nine characters: "0 1 2 " plus one descriptor of up to two digits and a space, so
    // any inherited descriptor makes the line longer.
    EXPECT_LE(line.size(), 9u) << line;
    std::string pgid, pid;
    std::getline(lines, pgid);
    std::getline(lines, pid);
    // Equal ids mean the child leads its own group, as the group kill test below needs.
    EXPECT_EQ(pgid, pid);  // a process group of its own
}

TEST(ChildProcess, ExitStatusesAndTheirTexts) {
    ExitStatus status;
    run_collect(shell("exit 3"), &status);
    EXPECT_EQ(status, (ExitStatus{false, 3}));
    // kill -9 on the shell's own pid ends it by signal, so the status reports signaled with 9
    // instead of an exit code.
    run_collect(shell("kill -9 $$"), &status);
    EXPECT_EQ(status, (ExitStatus{true, 9}));
    EXPECT_EQ(describe_exit_status({false, 1}), "exit code: 1");
    // A code with the high bit set prints as lowercase hex, while 1 prints as decimal.
    EXPECT_EQ(describe_exit_status({false, static_cast<int>(0xC0000005u)}), "exit code: 0xc0000005");
    EXPECT_EQ(describe_exit_status({true, 9}), "signal: 9");
}

TEST(ChildProcess, MissingProgramIsAStartFailure) {
    ChildCommand command;
    command.program = "/nonexistent/tool";
    auto child = ChildProcess::start(command);
    ASSERT_FALSE(child);
    // A missing program fails start itself with the system's error text, not a later exit status.
    EXPECT_EQ(child.error(), "No such file or directory");
}

TEST(ChildProcess, KillingTheGroupEndsGrandchildrenAndTheirPipes) {
    // The grandchild keeps the pipes open; only killing the whole group ends the output.
    auto child = ChildProcess::start(shell("sleep 300 & echo started; wait"));
    ASSERT_TRUE(child);
    PipeLineReader out(child->take_stdout());
    EXPECT_EQ(out.next_line(), "started");
    const auto start = std::chrono::steady_clock::now();
    child->kill_group();
    // End of output shows as nullopt once every holder of the pipe's write end is gone.
    EXPECT_EQ(out.next_line(), std::nullopt);
    auto status = child->wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signaled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(ChildProcess, DeadlinesEndWaitsAndCollections) {
    auto child = ChildProcess::start(shell("sleep 300"));
    ASSERT_TRUE(child);
    // wait_until gives a successful result holding false when the deadline passes with the child
    // still running, and leaves it running.
    auto waited = child->wait_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    ASSERT_TRUE(waited);
    EXPECT_FALSE(*waited);
    // A collection that reaches its deadline fails instead of returning partial output.
    EXPECT_FALSE(collect_output(*child, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    auto status = child->wait();  // the collection killed it
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->signaled);
}

TEST(PipeLineReader, SplitsLinesAndDrains) {
    // Covers a CRLF ending, an empty line and a last line without a newline: the \r is stripped
    // and the unterminated tail is still returned as a line.
    auto child = ChildProcess::start(shell("printf 'a\\r\\nb\\n\\nlast'"));
    ASSERT_TRUE(child);
    PipeLineReader out(child->take_stdout());
    EXPECT_EQ(out.next_line(), "a");
    EXPECT_EQ(out.next_line(), "b");
    EXPECT_EQ(out.next_line(), "");
    EXPECT_EQ(out.next_line(), "last");
    EXPECT_EQ(out.next_line(), std::nullopt);
    // The child is still reaped after its output has been read to the end.
    EXPECT_TRUE(child->wait());
}

TEST(RunToEnd, CollectsBothStreamsAndHowItEnded) {
    const struct {
        std::string script;
        ExitStatus status;
        int exit_code;
        std::string out, err;
    } cases[] = {
        {"printf 'a b|'; echo e >&2", {false, 0}, 0, "a b|", "e\n"},
        {"echo partial; exit 3", {false, 3}, 3, "partial\n", ""},
        {"kill -9 $$", {true, 9}, -1, "", ""},
    };
    for (const auto& c : cases) {
        const auto run = run_to_end(shell(c.script));
        ASSERT_TRUE(run) << c.script;
        EXPECT_EQ(run->status, c.status) << c.script;
        // exit_code_of gives -1 for a signaled run, as the third case shows, and the exit code
        // otherwise.
        EXPECT_EQ(exit_code_of(*run), c.exit_code) << c.script;
        EXPECT_EQ(run->out, c.out) << c.script;
        EXPECT_EQ(run->err, c.err) << c.script;
    }
}

TEST(RunToEnd, FailuresSayWhich) {
    ChildCommand missing;
    missing.program = "/nonexistent/tool";
    // Each failure path is told apart by kind; a start failure also carries the system text.
    const auto not_started = run_to_end(missing);
    ASSERT_FALSE(not_started);
    EXPECT_EQ(not_started.error().kind, ChildRunFailure::StartFailed);
    EXPECT_EQ(not_started.error().text, "No such file or directory");

    const auto late = run_to_end(shell("sleep 300"), std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, ChildRunFailure::TimedOut);

    ChildCommand quiet = shell("sleep 300");
    quiet.capture_output = false;
    // With capture_output off there are no pipes to watch, yet the deadline still ends the run.
    const auto late_quiet = run_to_end(quiet, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
    ASSERT_FALSE(late_quiet);
    EXPECT_EQ(late_quiet.error().kind, ChildRunFailure::TimedOut);

    std::stop_source stop;
    stop.request_stop();
    // A stop already requested ends the run at once and is reported as TimedOut, the same kind as
    // a passed deadline.
    const auto stopped = run_to_end(shell("sleep 300"), std::nullopt, stop.get_token());
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, ChildRunFailure::TimedOut);
}

// Alive and not a zombie waiting for its parent.
bool process_alive(pid_t pid) {
    // Reads the third field of /proc/<pid>/stat, the state letter; a missing file, as for a pid
    // that is gone, counts as not alive, and so do states Z and X.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_text, name, state;
    if (!(stat >> pid_text >> name >> state)) return false;
    return state != "Z" && state != "X";
}

TEST(RunToEnd, WhatTheChildLeftRunningEndsWithItUnlessItMustStay) {
    for (const bool leaves_running : {false, true}) {
        // $! prints the background sleep's pid, parsed from the collected output; its streams go
        // to /dev/null so the collection does not wait on it.
        ChildCommand command = shell("sleep 300 >/dev/null 2>&1 & echo $!");
        command.leaves_programs_running = leaves_running;
        const auto run = run_to_end(command);
        ASSERT_TRUE(run);
        const pid_t left = std::stoi(run->out);
        if (leaves_running) {
            EXPECT_TRUE(process_alive(left));
            ::kill(left, SIGKILL);
        } else {
            // wait_until polls because the left program does not end at the same instant the run
            // returns.
            EXPECT_TRUE(test::wait_until([&] { return !process_alive(left); }));
        }
    }
}

}  // namespace
}  // namespace qvn
