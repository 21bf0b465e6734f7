/*
 * Fake native window that records each command as a short text in `commands` and keeps the last
 * icon size, title bar choice and visibility, so tests can check what the frame sent and in what
 * order.
 */
#pragma once
// A native window that records the commands the frame sends it.

#include <string>
#include <vector>

#include "ui/window/native_window.hpp"

namespace qvn::test {

class FakeNativeWindow final : public NativeWindow {
public:
    std::vector<std::string> commands;
    bool visible = true;
    int icon_size = 0;
    std::optional<bool> dark_title_bar;
    // The monitor size current_monitor_size reports; setting it to nothing also makes
    // move_on_current_monitor report failure.
    std::optional<WindowSize> monitor = WindowSize{1920, 1080};

    void set_title(const std::string& title) override { commands.push_back("title " + title); }
    void set_size(WindowSize s) override { commands.push_back("size " + std::to_string(s.width) + "x" + std::to_string(s.height)); }
    void set_min_size(std::optional<WindowSize>) override { commands.push_back("min-size"); }
    void set_max_size(std::optional<WindowSize>) override { commands.push_back("max-size"); }
    void set_resizable(bool on) override { commands.push_back(on ? "resizable" : "fixed"); }
    void set_always_on_top(bool on) override { commands.push_back(on ? "on-top" : "not-on-top"); }
    // The move is recorded even when no monitor is set; the answer only tells whether one is.
    bool move_on_current_monitor(int x, int y) override {
        commands.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        return monitor.has_value();
    }
    std::optional<WindowSize> current_monitor_size() override { return monitor; }
    void show() override {
        visible = true;
        commands.push_back("show");
    }
    void hide() override {
        visible = false;
        commands.push_back("hide");
    }
    void restore() override { commands.push_back("restore"); }
    void focus() override { commands.push_back("focus"); }
    void set_icon(int size, const std::vector<std::uint8_t>&) override {
        icon_size = size;
        commands.push_back("icon");
    }
    void set_dark_title_bar(bool dark) override {
        dark_title_bar = dark;
        commands.push_back(dark ? "dark-title" : "light-title");
    }
    void set_close_button_only(bool) override { commands.push_back("close-only"); }

    // Counts exact matches of a whole recorded command: after show, hide, show, count("show") is
    // 2, while a command with arguments, such as "size 800x600", needs its full text.
    std::size_t count(const std::string& command) const {
        std::size_t n = 0;
        for (const auto& c : commands) n += c == command ? 1 : 0;
        return n;
    }
};

}  // namespace qvn::test
