#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "imgui.h"
#include "support/picture_checks.hpp"
#include "support/temp_dir.hpp"
#include "ui/painting/icon_images.hpp"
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

// A window hidden to the tray after it was seen: its frames go on (repaints and animations are
// still asked for, and the frame's logic is what ends the loop) but none of them is rendered.
TEST(WindowHostTest, AWindowHiddenAgainRendersNothingWhileItsFramesGoOn) {
    struct Case {
        const char* name;
        bool starts_visible;
    };
    const Case cases[] = {{"made at the start", true}, {"started in the tray and shown", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto created = WindowHost::create(WindowOptions{"hidden again", 200, 120, 0, 0, c.starts_visible});
        ASSERT_TRUE(created) << "a window test needs a display";
        WindowHost& host = **created;
        Watchdog watchdog(host.repaint_callback());
        constexpr int kHideAt = 4;
        constexpr int kHiddenFrames = 8;
        int frames = 0;
        int rendered_when_hidden = -1;
        host.run([&] {
            ++frames;
            ImGui::Begin("content");
            ImGui::TextUnformatted("drawn while shown");
            ImGui::End();
            if (frames == 1) host.window().show();
            if (frames == kHideAt) {
                rendered_when_hidden = host.frame_count();
                host.window().hide();
            }
            if (frames == kHideAt + kHiddenFrames) {
                host.request_close();
                return;
            }
            host.request_repaint();
            host.services().request_animation_frame();
        });
        EXPECT_FALSE(watchdog.fired()) << "the hidden window's frames stopped";
        EXPECT_EQ(frames, kHideAt + kHiddenFrames);
        EXPECT_GT(rendered_when_hidden, 0) << "the window was drawn before it was hidden";
        EXPECT_EQ(host.frame_count(), rendered_when_hidden) << "a hidden window rendered a frame";
    }
}

// The program's bitmap icons as the side panel draws them: the app icon and raster tiles, at
// fixed places on the foreground so that no toolkit window is needed.
constexpr test::PixelRect kIconArea{0, 0, 150, 48};

void draw_icons() {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    paint_app_icon(list, {8.0f, 8.0f}, {40.0f, 40.0f}, false);
    paint_tile_icon(list, {66.0f, 24.0f}, 30.0f, TileIcon::Video, Rgba{220, 60, 40, 255}, false);
    paint_tile_icon(list, {106.0f, 24.0f}, 30.0f, TileIcon::Documents, Rgba{40, 110, 220, 255}, false);
    paint_tile_icon(list, {136.0f, 24.0f}, 22.0f, TileIcon::Compressed, Rgba{200, 150, 20, 255}, false);
}

// The first frame a window draws, saved, with the icons drawn in every frame from the first on.
// A window started in the tray is shown by its third frame, after two frames without a window.
std::optional<test::Picture> first_drawn_frame_with_icons(bool starts_visible, const std::filesystem::path& file) {
    auto created = WindowHost::create(WindowOptions{"icons", 200, 120, 0, 0, starts_visible});
    if (!created) return std::nullopt;
    WindowHost& host = **created;
    Watchdog watchdog(host.repaint_callback());
    const int show_at = starts_visible ? 1 : 3;
    int frames = 0;
    host.run([&] {
        ++frames;
        draw_icons();
        if (frames == show_at) {
            host.window().show();
            host.request_screenshot(file);
        }
        if (host.frame_count() > 0 || watchdog.fired()) {
            host.request_close();
        } else {
            host.request_repaint();
        }
    });
    if (watchdog.fired()) return std::nullopt;
    return test::load_picture(file);
}

// Icons asked for before the window existed got no texture (there was no GL context to upload
// to); the first frame drawn on the late window shows them as a window made at the start does.
TEST(WindowHostTest, AWindowMadeLateDrawsTheIconsOfItsFramesWithoutAWindow) {
    test::TempDir folder("qvn-late-icons");
    const std::optional<test::Picture> made_at_start = first_drawn_frame_with_icons(true, folder / "start.png");
    ASSERT_TRUE(made_at_start.has_value()) << "a window test needs a display";
    const std::optional<test::Picture> made_late = first_drawn_frame_with_icons(false, folder / "late.png");
    ASSERT_TRUE(made_late.has_value()) << "the late window drew no frame";

    // The icons are on the reference: many colours, not a blank or a flat placeholder.
    const test::ColourShare reference = test::commonest_colour(*made_at_start, kIconArea);
    EXPECT_GT(reference.colours, 50u);
    EXPECT_LT(reference.share(), 0.7);
    EXPECT_EQ(test::differing_pixels(*made_late, *made_at_start, kIconArea), 0u);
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
