// Draws the whole main window in the states whose layout a user judges at a glance (a download
// selected, the quit and Clear Downloads dialogs, the delete confirmation, the New Download
// window, a long notice toast, two dialogs stacked) in light and dark, and saves one screenshot of
// each as layout-<state>-<theme>-1x.png in the given folder. Beside each it writes
// layout-<state>-<theme>-1x.frames: the rectangles of the framed panels and dialogs in that frame,
// one "<panel|dialog> <name> <x> <y> <width> <height>" a line, dialogs from the bottom one up.

#include <algorithm>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "imgui_internal.h"

#include "main_window/app_fixture.hpp"
#include "ui/gallery/gallery_capture.hpp"
#include "ui/dialogs/new_download/new_download_window.hpp"
#include "ui/main_window/main_frame.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;

Download record(std::uint64_t id, std::string name, Status status) {
    Download d;
    d.id = id;
    d.url = "http://downloads.example.test/files/" + name;
    d.dir = "/home/user/Downloads";
    d.file_name = std::move(name);
    d.status = status;
    d.connections = 8;
    d.added = DateTime(DateTime::Instant(std::chrono::seconds(1'765'000'000)));
    return d;
}

std::vector<Download> seeded_list() {
    Download running = record(1, "ubuntu-24.04.1-desktop-amd64-with-a-rather-long-file-name.iso", Status::Downloading);
    running.total = 6'000'000'000;
    running.downloaded = 2'100'000'000;
    running.speed_bps = 12'400'000.0;
    running.resumable = true;
    running.open_connections = 6;
    for (std::uint64_t i = 0; i < 6; ++i) {
        const std::uint64_t start = i * 1'000'000'000;
        running.segments.push_back(Segment{start, start + 999'999'999, start + 350'000'000});
    }
    Download report = record(2, "Quarterly report.pdf", Status::Completed);
    report.total = 2'400'000;
    report.downloaded = 2'400'000;
    Download failed = record(3, "holiday-photos.zip", Status::Failed);
    failed.error = "HTTP 404 Not Found";
    return {running, report, failed, record(4, "podcast-episode-112.mp3", Status::Queued)};
}

struct State {
    const char* name;
    void (*prepare)(test::AppFixture&);
};

const std::vector<State>& states() {
    static const std::vector<State> all{
        {"selection", [](test::AppFixture& f) { f.app.selection = 1; }},
        {"quit", [](test::AppFixture& f) { f.app.quit_confirm_open = true; }},
        {"clear", [](test::AppFixture& f) { f.app.clear_dialog = 0; }},
        {"delete", [](test::AppFixture& f) { f.app.delete_confirm = 2; }},
        {"new-download", [](test::AppFixture& f) { open_new_download_dialog(f.app, std::nullopt); }},
        {"toast",
         [](test::AppFixture& f) {
             f.app.toast = Toast{"Your download list couldn't be read (unexpected end of data at line 1, column "
                                 "48213 while reading the record of a download that was added long ago). A copy was "
                                 "saved as /home/user/.local/share/quorvane/state.json.broken-2026-12-14T20-31-07 so "
                                 "nothing is lost; the list starts empty.",
                                 f.now_value + 6s};
         }},
        {"stacked",
         [](test::AppFixture& f) {
             open_new_download_dialog(f.app, std::nullopt);
             f.app.quit_confirm_open = true;
         }},
    };
    return all;
}

// The framed windows of the main window, as the frame names them.
constexpr const char* kPanels[] = {"left-panel", "details-panel"};
constexpr const char* kDialogs[] = {"new-download", "delete-confirm", "clear-downloads", "quit-confirm"};

bool named_in(const std::string& name, std::span<const char* const> names) {
    return std::ranges::any_of(names, [&](const char* n) { return name == n; });
}

// The rectangles of the framed windows drawn in the current frame, in display order.
std::string framed_windows() {
    std::string lines;
    for (ImGuiWindow* window : GImGui->Windows) {
        const std::string name = window->Name;
        const bool panel = named_in(name, kPanels);
        if (!window->Active || (!panel && !named_in(name, kDialogs))) continue;
        lines += (panel ? "panel " : "dialog ") + name + " " + std::to_string(window->Pos.x) + " " +
                 std::to_string(window->Pos.y) + " " + std::to_string(window->Size.x) + " " +
                 std::to_string(window->Size.y) + "\n";
    }
    return lines;
}

}  // namespace
}  // namespace qvn

int main(int argc, char** argv) {
    const std::filesystem::path folder = qvn::screenshot_folder(argc, argv);
    bool ok = true;
    for (const qvn::State& state : qvn::states()) {
        for (const bool dark : {false, true}) {
            qvn::test::AppFixture fixture;
            {
                std::lock_guard lock(fixture.harness.engine->state_mutex);
                fixture.harness.engine->state.downloads = qvn::seeded_list();
                fixture.harness.engine->state.settings.theme = dark ? 2 : 1;
            }
            fixture.app.last_status.clear();
            state.prepare(fixture);
            const std::string shot = std::string("layout-") + state.name + (dark ? "-dark" : "-light") + "-1x";
            std::string frames;
            ok = qvn::capture_screenshot(folder / (shot + ".png"), 1080, 720, 1, dark,
                                         [&](int) {
                                             qvn::update_main_window(fixture.app, fixture.services, false);
                                             frames = qvn::framed_windows();
                                         }) &&
                 ok;
            std::ofstream(folder / (shot + ".frames")) << frames;
        }
    }
    return ok ? 0 : 1;
}
