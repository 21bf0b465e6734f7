// The text fields' paste and copy, which the GUI toolkit makes through its clipboard functions:
// they go through the window's time-limited clipboard reader and its own connection.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <chrono>
#include <future>
#include <string>

#include "imgui.h"
#include "support/scoped_env.hpp"
#include "support/virtual_display.hpp"
#include "support/x_clipboard.hpp"
#include "ui/main_window/glfw_clipboard.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {
namespace {

class TextFieldClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        env_.set("DISPLAY", display_.name()).set("LIBGL_ALWAYS_SOFTWARE", "1").set("LP_NUM_THREADS", "0");
        auto host = WindowHost::create(WindowOptions{"text fields", 200, 120, 0, 0, false});
        ASSERT_TRUE(host) << host.error();
        host_ = std::move(*host);
        clipboard_ = std::make_unique<GlfwClipboard>();
        clipboard_->serve_text_fields();
    }

    test::VirtualDisplay display_;
    test::ScopedEnv env_;
    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<GlfwClipboard> clipboard_;
};

TEST_F(TextFieldClipboardTest, APasteTakesTextsLongerThanALink) {
    std::string links;
    while (links.size() < 6000) links += "https://example.com/file-" + std::to_string(links.size()) + ".zip\n";
    ASSERT_TRUE(test::set_clipboard(display_.name(), links));
    const char* pasted = ImGui::GetClipboardText();
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(std::string(pasted), links);
}

// What a text field pasted is kept for the window's next frame, once.
TEST_F(TextFieldClipboardTest, APasteIsKeptForTheNextFrameOnce) {
    EXPECT_FALSE(clipboard_->take_text_field_paste().has_value());
    ASSERT_TRUE(test::set_clipboard(display_.name(), "https://example.com/a.zip"));
    ASSERT_NE(ImGui::GetClipboardText(), nullptr);
    ASSERT_TRUE(test::set_clipboard(display_.name(), "https://example.com/b.zip"));
    ASSERT_NE(ImGui::GetClipboardText(), nullptr);
    EXPECT_EQ(clipboard_->take_text_field_paste(), "https://example.com/a.zip") << "the first paste";
    EXPECT_FALSE(clipboard_->take_text_field_paste().has_value());
}

TEST_F(TextFieldClipboardTest, AnOwnerThatNeverAnswersCostsAPasteOnlyTheTimeLimit) {
    test::SilentClipboardOwner owner(display_.name());
    ASSERT_TRUE(owner.owns());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ImGui::GetClipboardText(), nullptr);
    // The limit is a tenth of a second; a reader without one would wait here for ever.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(TextFieldClipboardTest, ACopyInATextFieldReachesOtherPrograms) {
    ImGui::SetClipboardText("copied from a field");
    auto reading = std::async(std::launch::async, [name = display_.name()] { return test::clipboard_per_xclip(name); });
    while (reading.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) glfwPollEvents();
    EXPECT_EQ(reading.get(), "copied from a field");
}

// The window of a program started in the tray is made at its first show, long after the fields
// were given the program's clipboard; making it must not hand them the toolkit's own, which
// waits for ever on an owner that never answers.
TEST_F(TextFieldClipboardTest, TheFieldsKeepTheProgramsClipboardWhenTheWindowIsMadeLater) {
    ASSERT_EQ(host_->native_window(), nullptr);
    void* const served = ImGui::GetIO().ClipboardUserData;
    host_->window().show();
    ASSERT_NE(host_->native_window(), nullptr);
    ASSERT_EQ(ImGui::GetIO().ClipboardUserData, served);
    test::SilentClipboardOwner owner(display_.name());
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(ImGui::GetClipboardText(), nullptr);
}

}  // namespace
}  // namespace qvn
