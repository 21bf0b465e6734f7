// qvn_window_frame_bench [downloads]: the cost of building one frame of the main window that
// scrolls a long list (snapshot, filter, sort, layout, draw lists), without a display, so the
// rasteriser is not counted. Prints the median and the 95th percentile in milliseconds, of the
// elapsed time and of the thread's CPU time: on a shared machine the elapsed time also counts the
// time other processes held the CPU, the CPU time only the frame's own work.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "platform/desktop/desktop_services.hpp"
#include "ui/app/main_app.hpp"
#include "ui/main_window/main_frame.hpp"
#include "ui/window/headless_ui.hpp"

namespace {

// A window that does nothing: every setter is empty and every query answers no, so frames build
// without a display.
class NoWindow final : public qvn::NativeWindow {
public:
    void set_title(const std::string&) override {}
    void set_size(qvn::WindowSize) override {}
    void set_min_size(std::optional<qvn::WindowSize>) override {}
    void set_max_size(std::optional<qvn::WindowSize>) override {}
    void set_resizable(bool) override {}
    void set_always_on_top(bool) override {}
    bool move_on_current_monitor(int, int) override { return false; }
    std::optional<qvn::WindowSize> current_monitor_size() override { return std::nullopt; }
    void show() override {}
    void hide() override {}
    void restore() override {}
    void focus() override {}
    void set_icon(int, const std::vector<std::uint8_t>&) override {}
    void set_dark_title_bar(bool) override {}
    void set_close_button_only(bool) override {}
};

// A clipboard that never copies and never has text to give.
class NoClipboard final : public qvn::ClipboardText {
public:
    bool copy_text(const std::string&) override { return false; }
    std::optional<std::string> read_link() override { return std::nullopt; }
    std::optional<std::string> take_text_field_paste() override { return std::nullopt; }
};

// CPU time of the calling thread only, in milliseconds, so other threads and processes are not
// counted.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Sorts the samples in place and reads them by index: with 300 frames the median is element 150
// and the 95th percentile element 285.
void print_spread(const char* what, std::size_t count, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("frame with %zu downloads, scrolling, %s: median %.2f ms, p95 %.2f ms\n", count, what, ms[ms.size() / 2],
                ms[ms.size() * 95 / 100]);
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to 10 000 records; strtoul gives 0 for text that is not a number, which leaves the
    // list empty.
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10'000;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qvn-window-bench";
    // Clears what an earlier run left, so the engine starts on an empty data folder.
    std::filesystem::remove_all(folder);
    qvn::EngineOptions options;
    options.data_dir = folder;
    options.start_scheduler = false;
    qvn::EngineHandles handles = qvn::create_engine(std::move(options));
    {
        std::lock_guard lock(handles.engine->state_mutex);
        for (std::size_t i = 0; i < count; ++i) {
            qvn::Download d;
            d.id = i + 1;
            d.url = "http://example.test/file-" + std::to_string(i) + ".zip";
            d.file_name = "file-" + std::to_string(i) + ".zip";
            d.dir = folder;
            // Statuses cycle by index, with 4 replaced by 3: i = 10 gives 10 % 6 = 4 and so status
            // 3, while i = 11 gives 5.
            d.status = static_cast<qvn::Status>(i % 6 == 4 ? 3 : i % 6);
            d.total = 100'000'000;
            // Multiplying by 7919 spreads the progress over the 100 000 000 bytes; i = 2 gives 15
            // 838.
            d.downloaded = (i * 7'919) % 100'000'000;
            handles.engine->state.downloads.push_back(std::move(d));
        }
    }
    qvn::HeadlessUi ui(qvn::kMainWindowDisplay);
    NoWindow window;
    NoClipboard clipboard;
    auto desktop = qvn::make_system_desktop_services();
    qvn::FrameServices services(window, *desktop, clipboard);
    qvn::MainApp app = qvn::make_main_app(handles.engine, handles.runtime, {}, std::chrono::steady_clock::now());
    ui.move_mouse({600.0f, 400.0f});
    // Five frames that are not timed, so the work of the first frames stays out of the samples.
    for (int i = 0; i < 5; ++i) ui.bare_frame([&] { qvn::update_main_window(app, services, false); });

    std::vector<double> elapsed_ms;
    std::vector<double> cpu_ms;
    for (int i = 0; i < 300; ++i) {
        // Wheel steps of -1 for 50 frames, then +1 for the next 50, three times over, so the list
        // moves one way and back.
        ui.scroll_wheel(i % 100 < 50 ? -1.0f : 1.0f);
        const auto start = std::chrono::steady_clock::now();
        // Both clocks bracket the same frame, so each pair of samples describes one frame.
        const double cpu_start = thread_cpu_ms();
        ui.bare_frame([&] { qvn::update_main_window(app, services, false); });
        cpu_ms.push_back(thread_cpu_ms() - cpu_start);
        elapsed_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    print_spread("elapsed", count, elapsed_ms);
    print_spread("CPU time", count, cpu_ms);
    handles.runtime->shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
