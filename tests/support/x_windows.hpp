#pragma once
// The top-level windows of a test's display as a user's desktop sees them: found by their exact
// title, whether they are shown, and a close request as a title bar's close button sends it.

#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace qvn::test {

enum class WindowMapState { Missing, Hidden, Shown };

class XWindows {
public:
    // `display` empty: the DISPLAY of the environment.
    explicit XWindows(const std::string& display = "");
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The first window in the tree titled exactly `title`.
    std::optional<unsigned long> find(const std::string& title) const;
    WindowMapState map_state(const std::string& title) const;
    // WM_DELETE_WINDOW to the window titled `title`; false when there is none.
    bool request_close(const std::string& title) const;

    _XDisplay* display() const { return display_; }

private:
    _XDisplay* display_ = nullptr;
};

}  // namespace qvn::test
