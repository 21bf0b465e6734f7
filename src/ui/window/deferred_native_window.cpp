/*
 * Stands in for a NativeWindow until show() creates the real one. Before that, each setter records
 * its latest value in pending_; afterwards, every call forwards to the real window. hand_over
 * replays the recorded values once, in a fixed order. Calls that need a live window (hide,
 * restore, focus) do nothing before creation, while monitor queries fall back to the primary work
 * area. The real window is held by a raw pointer that this class never deletes.
 */
#include "ui/window/deferred_native_window.hpp"

#include <utility>

namespace qvn {

DeferredNativeWindow::DeferredNativeWindow(WindowSize size, Create create, PrimaryWorkArea primary_work_area)
    : create_(std::move(create)), primary_work_area_(std::move(primary_work_area)), size_(size) {}

void DeferredNativeWindow::set_title(const std::string& title) {
    if (real_ != nullptr) return real_->set_title(title);
    pending_.title = title;
}

void DeferredNativeWindow::set_size(WindowSize size) {
    if (real_ != nullptr) return real_->set_size(size);
    // size_ changes only before creation. After that, size() keeps the last size set while
    // deferred, or the constructor's size.
    size_ = size;
    pending_.size_set = true;
}

void DeferredNativeWindow::set_min_size(std::optional<WindowSize> size) {
    if (real_ != nullptr) return real_->set_min_size(size);
    pending_.min_size = size;
}

void DeferredNativeWindow::set_max_size(std::optional<WindowSize> size) {
    if (real_ != nullptr) return real_->set_max_size(size);
    pending_.max_size = size;
}

void DeferredNativeWindow::set_resizable(bool resizable) {
    if (real_ != nullptr) return real_->set_resizable(resizable);
    pending_.resizable = resizable;
}

void DeferredNativeWindow::set_always_on_top(bool on_top) {
    if (real_ != nullptr) return real_->set_always_on_top(on_top);
    pending_.always_on_top = on_top;
}

bool DeferredNativeWindow::move_on_current_monitor(int x, int y) {
    if (real_ != nullptr) return real_->move_on_current_monitor(x, y);
    // Without a known primary work area there is nowhere to place the window, so the move is
    // refused and nothing is recorded.
    if (!primary_work_area_ || !primary_work_area_()) return false;
    pending_.position = Pending::Offset{x, y};
    return true;
}

std::optional<WindowSize> DeferredNativeWindow::current_monitor_size() {
    if (real_ != nullptr) return real_->current_monitor_size();
    return primary_work_area_ ? primary_work_area_() : std::nullopt;
}

void DeferredNativeWindow::show() {
    if (real_ == nullptr) {
        NativeWindow* made = create_ ? create_() : nullptr;
        // A failed create leaves the window deferred with its pending settings intact, so a later
        // show tries again.
        if (made == nullptr) return;
        hand_over(*made);
    }
    real_->show();
}

// A window that was never made is hidden, not minimised and cannot take the focus.
void DeferredNativeWindow::hide() {
    if (real_ != nullptr) real_->hide();
}

void DeferredNativeWindow::restore() {
    if (real_ != nullptr) real_->restore();
}

void DeferredNativeWindow::focus() {
    if (real_ != nullptr) real_->focus();
}

void DeferredNativeWindow::set_icon(int size, const std::vector<std::uint8_t>& rgba) {
    if (real_ != nullptr) return real_->set_icon(size, rgba);
    pending_.icon_size = size;
    pending_.icon_rgba = rgba;
}

void DeferredNativeWindow::set_dark_title_bar(bool dark) {
    if (real_ != nullptr) return real_->set_dark_title_bar(dark);
    pending_.dark_title_bar = dark;
}

void DeferredNativeWindow::set_close_button_only(bool only) {
    if (real_ != nullptr) return real_->set_close_button_only(only);
    pending_.close_button_only = only;
}

void DeferredNativeWindow::hand_over(NativeWindow& real) {
    real_ = &real;
    // Swapping clears pending_, so nothing is replayed twice, and the icon buffer is freed with
    // the local copy.
    Pending pending = std::exchange(pending_, Pending{});
    if (pending.title) real.set_title(*pending.title);
    // An icon_size of 0 means no icon was set.
    if (pending.icon_size > 0) real.set_icon(pending.icon_size, pending.icon_rgba);
    // Resizability and limits are applied before the size, so the size goes on under the final
    // limits. The position is applied after the size.
    if (pending.resizable) real.set_resizable(*pending.resizable);
    if (pending.min_size) real.set_min_size(*pending.min_size);
    if (pending.max_size) real.set_max_size(*pending.max_size);
    // Unless set_size was called, the real window keeps the size it was created with.
    if (pending.size_set) real.set_size(size_);
    // The offset is taken from the work area of whichever monitor holds the real window's centre
    // at this moment.
    if (pending.position) real.move_on_current_monitor(pending.position->x, pending.position->y);
    if (pending.always_on_top) real.set_always_on_top(*pending.always_on_top);
    if (pending.dark_title_bar) real.set_dark_title_bar(*pending.dark_title_bar);
    if (pending.close_button_only) real.set_close_button_only(*pending.close_button_only);
}

}  // namespace qvn
