// Shows the Combine Internet Connections window inside a main-window-sized page in the states a
// user meets (the guide with no network, networks listed, a test running, results with the
// shared-connection warning), light and dark, and saves one screenshot of each as
// combine-<state>-<theme>-1x.png in the given folder.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "gallery_capture.hpp"
#include "imgui.h"
#include "imgui_internal.h"
#include "ui/dialogs/combine_window.hpp"
#include "ui/painting/draw_list_painter.hpp"
#include "ui/ui_services.hpp"

namespace qvn {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 720;

// One screenshot scene: the settings and the view the combine window is drawn with, and how far
// its guide is scrolled.
struct GalleryState {
    const char* name;
    Settings settings;
    CombineWindowView view;
    float scroll_to = 0.0f;  // how far the guide is scrolled, in points
};

std::vector<GalleryState> states() {
    const std::vector<NetworkAdapter> adapters{{"enp3s0", IpAddress::v4(192, 168, 1, 20)},
                                               {"usb0", IpAddress::v4(192, 168, 42, 129)},
                                               {"wlp2s0", IpAddress::v4(192, 168, 1, 34), true}};
    std::vector<GalleryState> all;
    // The guide with default settings and an empty view.
    all.push_back({"guide", Settings{}, CombineWindowView{}, 0.0f});

    // Three adapters listed with no test results yet, and usb0 already selected.
    GalleryState listed{"listed", Settings{}, CombineWindowView{adapters, std::nullopt, true}, 300.0f};
    listed.settings.bond_networks = true;
    listed.settings.networks = {"usb0"};
    all.push_back(listed);

    // Starts from the listed settings, then selects a second network and fills in results. enp3s0
    // and wlp2s0 report the same address.
    GalleryState tested{"tested", listed.settings, CombineWindowView{adapters, std::vector<AdapterTestResult>{}, false},
                        300.0f};
    tested.settings.networks = {"usb0", "wlp2s0"};
    tested.view.test_results = std::vector<AdapterTestResult>{
        {AdapterTestResult::Measured{94.2, 9, "203.0.113.40"}, "enp3s0"},
        {AdapterTestResult::Measured{61.7, 38, "198.51.100.7"}, "usb0"},
        {AdapterTestResult::Measured{std::nullopt, 14, "203.0.113.40"}, "wlp2s0"},
    };
    all.push_back(tested);

    // A copy of the tested scene, with the results for usb0 and wlp2s0 replaced by failures and
    // the guide scrolled further.
    GalleryState failed = tested;
    failed.name = "failed";
    failed.view.test_results = std::vector<AdapterTestResult>{
        {AdapterTestResult::Measured{94.2, 9, "203.0.113.40"}, "enp3s0"},
        {AdapterTestResult::Failed{"no internet on this network"}, "usb0"},
        {AdapterTestResult::Failed{"HTTP 503 Service Unavailable"}, "wlp2s0"},
    };
    failed.scroll_to = 2000.0f;
    all.push_back(failed);
    return all;
}

// A plain stand-in for the main window behind the combine window.
void show_backdrop(const Palette& palette) {
    // Paints into the current window, so it must be called between Begin("backdrop") and End: the
    // page in the surface colour, then a 220-point strip at the left in the sunken colour.
    DrawListPainter painter = window_painter();
    painter.fill_rect({0.0f, 0.0f}, {static_cast<float>(kWidth), static_cast<float>(kHeight)}, 0.0f, palette.surface);
    painter.fill_rect({0.0f, 0.0f}, {220.0f, static_cast<float>(kHeight)}, 0.0f, palette.sunken_bg);
}

// Scrolls the window's guide (its one child window) as a user's mouse wheel would.
void scroll_guide(float y) {
    // Walks every window and scrolls each child whose parent's name contains the combine window's
    // id, so the guide must already exist.
    ImGuiContext& context = *ImGui::GetCurrentContext();
    for (ImGuiWindow* window : context.Windows) {
        if (window->ParentWindow != nullptr && std::string_view(window->ParentWindow->Name).find("qvn-combine-window") !=
                                                   std::string_view::npos) {
            ImGui::SetScrollY(window, y);
        }
    }
}

bool capture(const std::filesystem::path& folder, const GalleryState& state, bool dark) {
    const std::string file = fmt::format("combine-{}-{}-1x.png", state.name, dark ? "dark" : "light");
    // The callback runs once per frame and is given the frame's number.
    return capture_screenshot(folder / file, kWidth, kHeight, 1, dark, [&](int frame) {
        // Takes the theme from the services that capture_screenshot set up for `dark`.
        const Palette palette = make_palette(ui_services().dark);
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        // NoBringToFrontOnFocus keeps the backdrop behind the combine window.
        ImGui::Begin("backdrop", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                              ImGuiWindowFlags_NoBringToFrontOnFocus);
        show_backdrop(palette);
        ImGui::End();
        // Scrolls once, at frame 2, when the guide has been made in an earlier frame.
        if (frame == 2 && state.scroll_to > 0.0f) scroll_guide(state.scroll_to);
        (void)show_combine_window(palette, state.settings, state.view,
                                  ScreenRect{{0.0f, 0.0f}, {io.DisplaySize.x, io.DisplaySize.y}});
    });
}

}  // namespace
}  // namespace qvn

int main(int argc, char** argv) {
    const std::filesystem::path folder = qvn::screenshot_folder(argc, argv);
    bool ok = true;
    for (const qvn::GalleryState& state : qvn::states()) {
        // `&& ok` comes after the call, so every capture still runs after one has failed.
        for (bool dark : {false, true}) ok = qvn::capture(folder, state, dark) && ok;
    }
    return ok ? 0 : 1;
}
