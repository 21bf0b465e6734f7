// Opens the real setup window with a stand-in install and saves one screenshot of each stage
// (Options, Options for an update, Installing, Done, Failed, and Options in the dark theme) as
// setup-<stage>.png in the given folder. Exits 1 when a screenshot is missing, shows the same as
// the stage before, or is not in its theme.

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "installer/setup_window/setup_app.hpp"
#include "installer/setup_window/setup_page.hpp"
#include "installer/setup_window/run_setup_window.hpp"
#include "support/picture_checks.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {
namespace {

// An install that reports a step and then waits until the gallery lets it finish.
struct HeldInstall {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    bool succeed = true;

    Result<std::filesystem::path> run(const InstallOptions& options, InstallProgress& progress) {
        set_install_progress(progress, 0.5f, "Adding the browser extension…");
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return release; });
        release = false;
        if (!succeed) return fail("Couldn't copy the app: No space left on device (os error 28)");
        return options.install_dir / "quorvane";
    }
    void finish(bool success) {
        const std::lock_guard lock(mutex);
        succeed = success;
        release = true;
        changed.notify_all();
    }
};

struct Shot {
    std::string name;
    bool dark = false;
    bool is_update = false;
};

// Each stage's picture shows something the one before did not, in the theme it was taken in.
bool check_shots(const std::filesystem::path& folder, const std::vector<std::string>& steps) {
    bool all = true;
    std::optional<test::Picture> before;
    std::string before_name;
    for (const auto& name : steps) {
        const std::string file = "setup-" + name + ".png";
        auto picture = test::load_picture(folder / file);
        if (!picture) {
            std::fprintf(stderr, "missing screenshot %s\n", file.c_str());
            all = false;
            continue;
        }
        const int page = test::brightness(test::commonest_colour(*picture, test::whole(*picture)).colour);
        if (name == "dark" ? page > 90 : page < 170) {
            std::fprintf(stderr, "%s: not in the %s theme (its commonest colour has brightness %d)\n", file.c_str(),
                         name == "dark" ? "dark" : "light", page);
            all = false;
        }
        if (before) {
            const std::size_t changed = test::differing_pixels(*before, *picture, test::whole(*picture));
            std::printf("%s: %zu pixels differ from %s\n", file.c_str(), changed, before_name.c_str());
            if (changed < 200) {
                std::fprintf(stderr, "%s: shows the same as %s\n", file.c_str(), before_name.c_str());
                all = false;
            }
        }
        before = std::move(picture);
        before_name = file;
    }
    return all;
}

bool take_shots(const std::filesystem::path& folder) {
    auto created = WindowHost::create(setup_window_options());
    if (!created) {
        std::fprintf(stderr, "%s\n", created.error().c_str());
        return false;
    }
    WindowHost& host = **created;
    HeldInstall held;
    SetupServices services;
    services.install = [&held](const InstallOptions& options, InstallProgress& progress) {
        return held.run(options, progress);
    };
    services.repaint = host.repaint_callback();
    InstallOptions options{"/home/ada/.local/lib/quorvane", true, true, false};

    // Each step runs in its own frame; the screenshot shows the frame after the step.
    const std::vector<std::string> steps = {"options", "update", "installing", "done", "failed", "dark"};
    std::size_t step = 0;
    int frames_in_step = 0;
    auto app = std::make_unique<SetupApp>(options, false, services);
    host.run([&] {
        const std::string& name = steps[step];
        host.set_theme_preference(name == "dark" ? ThemeMode::Dark : ThemeMode::Light);
        if (frames_in_step == 0) {
            if (name == "update") app = std::make_unique<SetupApp>(options, true, services);
            if (name == "installing") app->start_install();
            if (name == "done") held.finish(true);
            if (name == "failed") {
                app->stage = setup_stage::Options{};
                app->start_install();
                held.finish(false);
            }
            if (name == "dark") app = std::make_unique<SetupApp>(options, false, services);
        }
        update_setup_window(*app, host.dark());
        host.request_repaint();
        // Give the worker time to report: wait until the stage shows what the step expects.
        const bool ready = (name != "done" || std::holds_alternative<setup_stage::Done>(app->stage)) &&
                           (name != "failed" || std::holds_alternative<setup_stage::Failed>(app->stage));
        if (!ready) return;
        if (++frames_in_step == 3) host.request_screenshot(folder / ("setup-" + name + ".png"));
        if (frames_in_step == 4) {
            frames_in_step = 0;
            if (++step == steps.size()) host.request_close();
        }
    });
    return check_shots(folder, steps);
}

}  // namespace
}  // namespace qvn

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(folder);
    return qvn::take_shots(folder) ? 0 : 1;
}
