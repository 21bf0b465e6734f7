#pragma once
// The Combine Internet Connections window: a guide in four steps with the combining switch, one
// switch per usable adapter with its test result, the shared-connection warning, a status line and
// troubleshooting notes. Drawn as a window inside the main window (one native window only), kept
// within the rectangle it is given.
//
// The main window calls it once a frame while the window is open, with a copy of the settings and
// of the test results, and afterwards acts on the outcome: it applies the changes with
// `apply_combine_changes` (a short section under the state lock), starts a test run when asked and
// closes the window when asked.

#include <optional>
#include <vector>

#include "model/settings.hpp"
#include "net/adapter_test_result.hpp"
#include "platform/network/network_adapter.hpp"
#include "ui/dialogs/combine_texts.hpp"
#include "ui/painting/painter.hpp"
#include "ui/theme.hpp"

namespace qvn {

inline constexpr const char* kCombineWindowTitle = "Combine Internet Connections";
inline constexpr float kCombineWindowWidth = 600.0f;   // inner size
inline constexpr float kCombineWindowHeight = 720.0f;
inline constexpr float kCombineWindowMinWidth = 480.0f;
inline constexpr float kCombineWindowMinHeight = 420.0f;

// What the window shows this frame, copied by the caller.
struct CombineWindowView {
    std::vector<NetworkAdapter> adapters;
    std::optional<std::vector<AdapterTestResult>> test_results;  // none while a test runs
    bool test_running = false;
};

struct ScreenRect {
    Vec2 min;
    Vec2 max;
    bool contains(const ScreenRect& inner) const {
        return inner.min.x >= min.x && inner.min.y >= min.y && inner.max.x <= max.x && inner.max.y <= max.y;
    }
};

// Where the controls were drawn this frame, so that synthetic input can reach them.
struct CombineWindowLayout {
    ScreenRect window;
    ScreenRect combining_switch;
    std::vector<ScreenRect> adapter_switches;  // in the adapters' order
    ScreenRect test_button;
    ScreenRect done_button;
};

struct CombineWindowOutcome {
    CombineChanges changes;
    bool test_requested = false;
    bool close_requested = false;  // its close button or "Done"
    CombineWindowLayout layout;
};

// Draws one frame of the window inside `bounds`; `settings` is the caller's copy and is not changed.
CombineWindowOutcome show_combine_window(const Palette& palette, const Settings& settings,
                                         const CombineWindowView& view, ScreenRect bounds);

}  // namespace qvn
