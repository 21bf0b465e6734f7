#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/window_host.hpp"

namespace qvn {
namespace {

// Ends a stuck loop after a generous bound, so that a missing wake-up fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> repaint)
        : thread_([this, repaint = std::move(repaint)](std::stop_token stop) {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, stop, std::chrono::seconds(20), [] { return false; })) {
                  if (!stop.stop_requested()) {
                      fired_ = true;
                      repaint();
                  }
              }
          }) {}
    bool fired() const { return fired_; }

private:
    std::mutex mutex_;
    std::condition_variable_any cv_;
    std::atomic<bool> fired_{false};
    std::jthread thread_;
};

std::unique_ptr<WindowHost> open_window() {
    auto host = WindowHost::create(WindowOptions{"test", 200, 120, 0, 0, false});
    return host ? std::move(*host) : nullptr;
}

TEST(WindowHostTest, RepaintFromAnotherThreadWakesTheWaitingLoop) {
    auto host = open_window();
    ASSERT_TRUE(host) << "a window test needs a display";
    Watchdog watchdog(host->repaint_callback());
    // The other thread asks only once the second frame is over, when the loop is about to wait.
    std::atomic<int> frames_done{0};
    std::jthread requester;
    host->run([&] {
        const int frame = frames_done + 1;
        if (frame == 1) {
            host->request_repaint();
            requester = std::jthread([&frames_done, repaint = host->repaint_callback()] {
                frames_done.wait(0);
                frames_done.wait(1);
                repaint();
            });
        } else if (frame == 3) {
            host->request_close();
        }
        frames_done = frame;
        frames_done.notify_all();
    });
    EXPECT_EQ(frames_done.load(), 3);
    EXPECT_FALSE(watchdog.fired());
}

TEST(WindowHostTest, RepaintAfterADelayEndsTheWait) {
    auto host = open_window();
    ASSERT_TRUE(host) << "a window test needs a display";
    Watchdog watchdog(host->repaint_callback());
    int frames = 0;
    host->run([&] {
        ++frames;
        if (frames < 5) {
            host->services().request_repaint_after(std::chrono::milliseconds(20));
        } else {
            host->request_close();
        }
    });
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(watchdog.fired());
}

}  // namespace
}  // namespace qvn
