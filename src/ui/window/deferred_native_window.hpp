#pragma once
// A native window that is made only when it is first shown. A program started in the tray may
// never show its window, and on a software renderer the window's GL context is the dearest part
// of a start. Until then, what the frames set (title, size, limits, icon, hints, a position) is
// kept and handed to the real window when it is made, before it appears.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/window/native_window.hpp"

namespace qvn {

class DeferredNativeWindow final : public NativeWindow {
public:
    // Makes the real window, hidden; null when it cannot be made (the next show tries again).
    using Create = std::function<NativeWindow*()>;
    // The work area of the primary monitor, which a window that is not made yet is placed on.
    using PrimaryWorkArea = std::function<std::optional<WindowSize>()>;

    DeferredNativeWindow(WindowSize size, Create create, PrimaryWorkArea primary_work_area);

    bool created() const { return real_ != nullptr; }
    // The size the window will have when it is made (the last one set).
    WindowSize size() const { return size_; }

    void set_title(const std::string& title) override;
    void set_size(WindowSize size) override;
    void set_min_size(std::optional<WindowSize> size) override;
    void set_max_size(std::optional<WindowSize> size) override;
    void set_resizable(bool resizable) override;
    void set_always_on_top(bool on_top) override;
    bool move_on_current_monitor(int x, int y) override;
    std::optional<WindowSize> current_monitor_size() override;
    void show() override;
    void hide() override;
    void restore() override;
    void focus() override;
    void set_icon(int size, const std::vector<std::uint8_t>& rgba) override;
    void set_dark_title_bar(bool dark) override;
    void set_close_button_only(bool only) override;

private:
    // The last value of each setting made before the window exists.
    struct Pending {
        std::optional<std::string> title;
        bool size_set = false;
        std::optional<std::optional<WindowSize>> min_size;
        std::optional<std::optional<WindowSize>> max_size;
        std::optional<bool> resizable;
        std::optional<bool> always_on_top;
        struct Offset {
            int x = 0;
            int y = 0;
        };
        std::optional<Offset> position;  // from the work area's top-left corner
        int icon_size = 0;
        std::vector<std::uint8_t> icon_rgba;
        std::optional<bool> dark_title_bar;
        std::optional<bool> close_button_only;
    };

    void hand_over(NativeWindow& real);

    Create create_;
    PrimaryWorkArea primary_work_area_;
    NativeWindow* real_ = nullptr;
    WindowSize size_;
    Pending pending_;
};

}  // namespace qvn
