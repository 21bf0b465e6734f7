/*
 * Builds a MainApp on an engine harness without a scheduler, beside fake window, desktop and
 * clipboard objects and a FrameServices bundle that points at them. The fixture owns the clock:
 * services.now and the app's start both read now_value, and advance moves it, so tests decide what
 * time every time-based rule sees. The other services callbacks only record what the app asked for
 * in plain fields that tests read back.
 */
#pragma once
// A MainApp on a real engine (no scheduler) with recording window, desktop and clipboard.

#include <chrono>
#include <optional>
#include <string>

#include "engine/engine_harness.hpp"
#include "support/fake_desktop_services.hpp"
#include "support/fake_native_window.hpp"
#include "ui/app/frame_services.hpp"
#include "ui/app/main_app.hpp"
#include "ui/clipboard/text_field_clipboard.hpp"

namespace qvn::test {

// Clipboard fake: copy_text stores the text only while works is set and returns that flag, and
// read_link counts its calls in reads.
class FakeClipboard final : public ClipboardText {
public:
    bool works = true;
    std::optional<std::string> text;
    std::optional<std::string> link;  // what read_link finds
    std::optional<std::string> field_text;  // what a text field's paste finds
    int reads = 0;
    // Served to the GUI context's text fields by the frame fixture.
    TextFieldClipboard text_fields{[this] { return field_text; }, [this](const char* t) { text = t; }};
    bool copy_text(const std::string& t) override {
        if (works) text = t;
        return works;
    }
    std::optional<std::string> read_link() override {
        ++reads;
        return link;
    }
    std::optional<std::string> take_text_field_paste() override { return text_fields.take_paste(); }
};

struct AppFixture {
    explicit AppFixture(MainAppStart start = {})
        : harness(EngineHarness::without_scheduler()),
          app(make_main_app(harness.engine, harness.runtime, start, now_value)) {
        services.now = [this] { return now_value; };
        services.end_loop = [this] { ++loop_ends; };
        services.set_theme_preference = [this](ThemeMode mode) { theme = mode; };
        services.set_zoom = [this](float f) { zoom = f; };
        services.load_fallback_fonts = [this] { ++fallback_loads; };
        services.set_memory_trim = [this](bool on) { memory_trim = on; };
    }

    void advance(std::chrono::milliseconds step) { now_value += step; }

    // Declared first so it is already set when app is built from it in the constructor; the start
    // sits 1000 hours past the clock's epoch.
    std::chrono::steady_clock::time_point now_value = std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);
    EngineHarness harness;
    FakeNativeWindow window;
    FakeDesktopServices desktop;
    FakeClipboard clipboard;
    FrameServices services{window, desktop, clipboard};
    MainApp app;
    int loop_ends = 0;
    int fallback_loads = 0;
    std::optional<ThemeMode> theme;
    float zoom = 0.0f;
    bool memory_trim = false;
};

}  // namespace qvn::test
