/*
 * Checks that text copied through the clipboard-writing code can be read by another program. It
 * also checks that copying again after another program took the clipboard wins it back. The test
 * uses a hidden window host on a virtual display with software GL.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <chrono>
#include <future>
#include <string>

#include "support/scoped_env.hpp"
#include "support/virtual_display.hpp"
#include "support/x_clipboard.hpp"
#include "ui/clipboard/clipboard_write.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {
namespace {

class ClipboardWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        // Points the host at the virtual display and forces software GL.
        env_.set("DISPLAY", display_.name()).set("LIBGL_ALWAYS_SOFTWARE", "1").set("LP_NUM_THREADS", "0");
        // Fields in order: title, width 200, height 120, no minimum size, not visible.
        auto host = WindowHost::create(WindowOptions{"clipboard", 200, 120, 0, 0, false});
        ASSERT_TRUE(host) << host.error();
        host_ = std::move(*host);
    }

    // What another program reads from the clipboard, while the window's loop keeps serving it.
    std::optional<std::string> read_as_another_program() {
        // The read runs on another thread while this thread keeps pumping GLFW events. The
        // window's loop is what serves the clipboard to the reader.
        auto reading = std::async(std::launch::async, [name = display_.name()] { return test::clipboard_per_xclip(name); });
        while (reading.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) glfwPollEvents();
        return reading.get();
    }

    test::VirtualDisplay display_;
    test::ScopedEnv env_;
    std::unique_ptr<WindowHost> host_;
};

TEST_F(ClipboardWriteTest, OtherProgramsReadTheCopiedText) {
    int pauses = 0;
    const auto count_pauses = [&](std::chrono::milliseconds) { ++pauses; };
    EXPECT_TRUE(copy_text_to_clipboard("https://example.com/caf\u00e9.zip", count_pauses));
    EXPECT_EQ(read_as_another_program(), "https://example.com/caf\u00e9.zip");

    // Another program takes the clipboard; copying takes it back.
    ASSERT_TRUE(test::set_clipboard(display_.name(), "theirs"));
    EXPECT_EQ(read_as_another_program(), "theirs");
    EXPECT_TRUE(copy_text_to_clipboard("ours again", count_pauses));
    EXPECT_EQ(read_as_another_program(), "ours again");
    // No copy asked for a pause.
    EXPECT_EQ(pauses, 0);
}

}  // namespace
}  // namespace qvn
