/*
 * Holds the setup window's state and keeps slow work off the window thread. The folder picker runs
 * in std::async and the install runs in a jthread. Each hands its answer back through shared
 * objects that the window thread polls every frame with take_picked_folder and take_result. The
 * worker copies the shared_ptrs to progress, the outcome slot and the close flag, so they stay
 * alive while it runs.
 */
#include "installer/setup_window/setup_app.hpp"

#include "installer/run_install.hpp"
#include "model/text/utf8.hpp"
#include "platform/processes/process.hpp"

namespace qvn {
namespace {

void store_outcome(SetupLockedSlot& slot, Result<std::filesystem::path> outcome) {
    const std::lock_guard lock(slot.mutex);
    slot.outcome = std::move(outcome);
}

}  // namespace

SetupServices default_setup_services() {
    SetupServices services;
    services.install = [](const InstallOptions& options, InstallProgress& progress) {
        return run_install(options, progress);
    };
    services.launch = [](const std::filesystem::path& executable) { (void)spawn_detached(executable, {}); };
    services.pick_folder = [] { return run_folder_picker(FolderPickerRequest{{}, "Choose where to install Quorvane"}); };
    return services;
}

std::string trim_location(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kBlank);
    // Text that is all blank gives an empty string, which run_install then rejects as not a full
    // path.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlank);
    // For "  /opt/x \n", first is 2 and last is 7, so the result is the 6 characters "/opt/x".
    return std::string(text.substr(first, last - first + 1));
}

std::string location_for_picked_folder(const std::filesystem::path& picked) {
    return utf8::make_valid((picked / "Quorvane").string());
}

SetupApp::SetupApp(InstallOptions options_in, bool is_update_in, SetupServices services_in)
    : options(std::move(options_in)),
      location_text(utf8::make_valid(options.install_dir.string())),
      is_update(is_update_in),
      services(std::move(services_in)) {}

SetupApp::~SetupApp() = default;  // the jthread joins

void SetupApp::take_result() {
    std::optional<Result<std::filesystem::path>> outcome;
    {
        const std::lock_guard lock(result->mutex);
        // Swapping empties the slot, so each outcome is taken only once. The lock is released
        // before the stage changes.
        outcome.swap(result->outcome);
    }
    if (!outcome) return;
    if (*outcome) {
        stage = setup_stage::Done{**outcome};
    } else {
        stage = setup_stage::Failed{outcome->error()};
    }
}

void SetupApp::start_folder_pick() {
    // A second click while the picker is still open is ignored.
    if (picking || !services.pick_folder) return;
    // The callbacks are copied into the task so it never touches the SetupApp. The repaint wakes
    // the window so the answer is taken in the next frame.
    picking = std::async(std::launch::async, [pick = services.pick_folder, repaint = services.repaint] {
        auto picked = pick();
        if (repaint) repaint();
        return picked;
    });
}

void SetupApp::take_picked_folder() {
    if (!picking || picking->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    FolderPick picked = picking->get();
    picking.reset();
    // An error becomes a toast; an empty answer (nothing chosen) leaves the location as it is.
    if (!picked) {
        toast = Toast{std::move(picked).error(), services.now()};
    } else if (*picked) {
        location_text = location_for_picked_folder(**picked);
    }
}

bool SetupApp::may_close() const { return !std::holds_alternative<setup_stage::Installing>(stage); }

void SetupApp::start_install() {
    InstallOptions run_options = options;
    run_options.install_dir = trim_location(location_text);
    stage = setup_stage::Installing{};
    if (worker_.joinable()) worker_.join();  // an earlier run has stored its outcome already
    // The lambda captures copies of the shared pointers and the services, so the worker never
    // reaches back into the SetupApp.
    worker_ = std::jthread([run_options, progress = progress, slot = result, close = close_requested,
                            services = services](std::stop_token stop) {
        auto outcome = services.install(run_options, *progress);
        // The program is launched before the outcome is stored, so the Done page appears with it
        // already started.
        const bool open = outcome && run_options.open_when_finished;
        if (open && services.launch) services.launch(*outcome);
        store_outcome(*slot, std::move(outcome));
        if (services.repaint) services.repaint();
        if (!open) return;
        // The Done page stays in sight a moment before the window closes by itself.
        std::mutex mutex;
        std::unique_lock lock(mutex);
        // The predicate never holds, so only the delay or the jthread's stop request from the
        // destructor ends the wait.
        std::condition_variable_any().wait_for(lock, stop, services.done_close_delay, [] { return false; });
        close->store(true);
        if (services.repaint) services.repaint();
    });
}

}  // namespace qvn
