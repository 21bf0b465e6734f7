/*
 * Tests the threading runtime and a few small engine helpers. TaskRuntime runs cancellable tasks
 * and blocking work on named threads, joins them at shutdown and drops later spawns, and a
 * TaskHandle aborts one task alone. test::Gate holds bodies until it is opened or their stop token
 * fires, and test::eventually polls for conditions reached on other threads. Further tests pin the
 * IPC token format, the Timing defaults and which repaint callback the engine keeps.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <set>
#include <string>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "engine/timing.hpp"
#include "engine_harness.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

std::string current_thread_name() {
    char name[16] = {};
    // The 16-byte buffer is the smallest pthread_getname_np accepts on Linux: 15 characters plus
    // the terminator.
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(TaskRuntime, TasksAndBlockingWorkRunOnNamedThreadsAndShutdownJoinsThem) {
    TaskRuntime runtime;
    std::mutex mutex;
    std::set<std::string> names;
    test::Gate blocking_done;
    std::atomic<bool> task_saw_stop{false};
    runtime.spawn([&](std::stop_token stop) {
        {
            std::lock_guard lock(mutex);
            names.insert(current_thread_name());
        }
        test::Gate never;
        // Returns only once a stop is requested, which in this test happens at shutdown.
        never.wait(stop);
        task_saw_stop = stop.stop_requested();
    });
    runtime.spawn_blocking([&] {
        {
            std::lock_guard lock(mutex);
            names.insert(current_thread_name());
        }
        blocking_done.open();
    });
    blocking_done.wait();
    // Polls until the name is recorded and the task counts as running, so the shutdown below meets
    // a live task.
    ASSERT_TRUE(test::eventually([&] {
        std::lock_guard lock(mutex);
        return names.size() == 1 && runtime.running_task_count() == 1;
    }));
    runtime.shutdown();
    EXPECT_TRUE(task_saw_stop);
    // Both kinds of work ran on threads with the same name.
    EXPECT_EQ(names, std::set<std::string>{"qvn-net"});
    EXPECT_EQ(runtime.running_task_count(), 0u);
}

TEST(TaskRuntime, QueuedBlockingWorkStillRunsAtShutdownAndLaterSpawnsAreDropped) {
    TaskRuntime runtime(1);
    test::Gate release;
    std::atomic<int> ran{0};
    runtime.spawn_blocking([&] {
        release.wait();
        ++ran;
    });
    runtime.spawn_blocking([&] { ++ran; });  // queued behind the first
    std::jthread opener([&] {
        std::this_thread::sleep_for(5ms);
        release.open();
    });
    // Shutdown blocks until the gate opens 5 ms later and both the running job and the queued job
    // have run.
    runtime.shutdown();
    EXPECT_EQ(ran, 2);

    bool task_ran = false;
    TaskHandle late = runtime.spawn([&](std::stop_token) { task_ran = true; });
    runtime.spawn_blocking([&] { ++ran; });
    // After shutdown, spawn hands back a handle that is already finished and never runs the body;
    // blocking work is dropped as well.
    EXPECT_TRUE(late.finished());
    EXPECT_FALSE(task_ran);
    EXPECT_EQ(ran, 2);
}

TEST(TaskRuntime, AbortingAHandleStopsOnlyThatTask) {
    TaskRuntime runtime;
    std::atomic<bool> first_ended{false};
    TaskHandle first = runtime.spawn([&](std::stop_token stop) {
        test::Gate never;
        never.wait(stop);
        first_ended = true;
    });
    std::atomic<bool> second_stopped{false};
    runtime.spawn([&](std::stop_token stop) {
        test::Gate never;
        never.wait(stop);
        second_stopped = true;
    });
    // Aborting stops only this task's token; the other task keeps waiting until shutdown.
    first.abort();
    ASSERT_TRUE(test::eventually([&] { return first.finished(); }));
    EXPECT_TRUE(first_ended);
    EXPECT_FALSE(second_stopped);
    runtime.shutdown();
    EXPECT_TRUE(second_stopped);
}

TEST(IpcToken, Is32LowerCaseHexDigitsAndNewEveryTime) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string token = make_ipc_token();
        ASSERT_EQ(token.size(), 32u);
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        seen.insert(token);
    }
    // All 200 tokens differed.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Timing, DefaultsAreTheProductValues) {
    const Timing timing;
    // The save cases in scheduler_test depend on the 3 s active_save_interval default.
    EXPECT_EQ(timing.tick_interval, 500ms);
    EXPECT_EQ(timing.active_save_interval, 3s);
    EXPECT_EQ(timing.schedule_catch_up_limit, 7200s);
    EXPECT_EQ(timing.previous_job_timeout, 10s);
    EXPECT_EQ(timing.previous_job_poll, 15ms);
    EXPECT_EQ(timing.sign_in_retry_base, 3s);
    EXPECT_EQ(timing.sign_in_retry_step, 2s);
    EXPECT_EQ(timing.http.connect_timeout, 15s);
    EXPECT_EQ(timing.http.chunk_timeout, 30s);
    EXPECT_EQ(timing.http.file_delete_attempts, 40u);
    EXPECT_EQ(timing.http.file_retry_interval, 50ms);
    EXPECT_EQ(timing.adapter_test.connectivity_limit, 8s);
    EXPECT_EQ(timing.adapter_test.lookup_response, 6s);
    EXPECT_EQ(timing.adapter_test.lookup_body, 4s);
    EXPECT_EQ(timing.adapter_test.speed_response, 6s);
    EXPECT_EQ(timing.adapter_test.speed_window, 4s);
    EXPECT_EQ(timing.adapter_test.speed_chunk_wait, 2s);
}

TEST(EngineRepaint, IsCalledOnlyOnceInstalledAndTheFirstCallbackStays) {
    test::EngineHarness harness(test::EngineHarness::without_scheduler());
    harness.engine->request_repaint();  // nothing installed: nothing happens
    int first = 0;
    int second = 0;
    harness.engine->set_repaint([&] { ++first; });
    harness.engine->set_repaint([&] { ++second; });
    harness.engine->request_repaint();
    EXPECT_EQ(first, 1);
    // The second set_repaint is ignored and only the first callback runs.
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace qvn
