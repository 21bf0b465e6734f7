#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "imgui.h"
#include "ui/window/window_host.hpp"

extern "C" {
Display* glfwGetX11Display(void);
Window glfwGetX11Window(GLFWwindow* window);
}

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

// What a title bar's close button sends.
void send_close_request(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = glfwGetX11Window(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
}

TEST(WindowHostTest, CloseRequestsAreHandedToTheFrame) {
    WindowOptions options{"close test", 200, 120, 0, 0, true};
    options.hold_close_requests = true;
    auto created = WindowHost::create(options);
    ASSERT_TRUE(created) << "a window test needs a display";
    WindowHost& host = **created;
    Watchdog watchdog(host.repaint_callback());
    int frames = 0;
    int close_requests = 0;
    host.run([&] {
        ++frames;
        if (host.take_close_request()) ++close_requests;
        if (frames == 1) send_close_request(host.native_window());
        // The loop goes on after the request until the frame lets the close through.
        if (close_requests == 1 && frames > 3) {
            host.request_close();
        } else {
            host.request_repaint();
        }
    });
    EXPECT_EQ(close_requests, 1);
    EXPECT_GT(frames, 3);
    EXPECT_FALSE(watchdog.fired());
}

// A program started in the tray makes no window and no GL context until it shows its window; what
// its frames set meanwhile is on the window when it appears, and the first frame it shows is one
// built for it, drawn at once.
TEST(WindowHostTest, AWindowStartedHiddenIsMadeWhenFirstShown) {
    auto host = open_window();
    ASSERT_TRUE(host) << "a window test needs a display";
    Watchdog watchdog(host->repaint_callback());
    std::vector<std::string> seen;
    int frames = 0;
    host->run([&] {
        ++frames;
        // Frames without a window lay text out in ASCII; the first drawn frame has every glyph.
        const bool has_e_acute = ImGui::GetFont()->FindGlyphNoFallback(0xE9) != nullptr;
        EXPECT_EQ(has_e_acute, frames > 3) << "frame " << frames;
        if (frames <= 3) {
            EXPECT_EQ(host->native_window(), nullptr) << "frame " << frames;
            host->window().set_title("made when shown");
            host->window().set_size(WindowSize{320, 240});
            host->request_repaint();
        }
        if (frames == 3) {
            host->window().show();
            ASSERT_NE(host->native_window(), nullptr);
        }
        if (frames > 3) seen.push_back(std::to_string(host->frame_count()));
        if (frames == 5) host->request_close();
    });
    EXPECT_FALSE(watchdog.fired());
    // The frame that made the window was built for none: it is not drawn, the next two are.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(host->frame_count(), 2);
    GLFWwindow* window = host->native_window();
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    glfwGetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    XTextProperty name{};
    ASSERT_NE(XGetWMName(glfwGetX11Display(), glfwGetX11Window(window), &name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.value)), "made when shown");
    XFree(name.value);
}

TEST(WindowHostTest, RepaintCallbackOutlivesTheWindow) {
    auto created = WindowHost::create(WindowOptions{"weak test", 200, 120, 0, 0, false});
    ASSERT_TRUE(created) << "a window test needs a display";
    std::function<void()> repaint = (*created)->repaint_callback();
    created->reset();
    repaint();  // an engine task that finishes after the window: nothing to wake, nothing touched
}

}  // namespace
}  // namespace qvn
