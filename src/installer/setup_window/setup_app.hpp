#pragma once
// The setup window's application object: the install choices, the page shown, and the worker
// that runs the install while the window shows its progress.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "installer/install_options.hpp"
#include "logo/app_icon.hpp"
#include "platform/desktop/folder_picker.hpp"
#include "platform/result.hpp"
#include "ui/app/toast.hpp"

namespace qvn {

namespace setup_stage {
struct Options {};
struct Installing {};
struct Done {
    std::filesystem::path executable;
};
struct Failed {
    std::string error;
};
}  // namespace setup_stage
using SetupStage = std::variant<setup_stage::Options, setup_stage::Installing, setup_stage::Done, setup_stage::Failed>;

// What the window does outside itself; the real ones by default.
struct SetupServices {
    std::function<Result<std::filesystem::path>(const InstallOptions&, InstallProgress&)> install;
    std::function<void(const std::filesystem::path&)> launch;            // starts the installed program
    std::function<FolderPick()> pick_folder;  // the native folder picker
    std::function<void()> repaint;            // wakes the window, any thread
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::chrono::milliseconds done_close_delay{600};
};

SetupServices default_setup_services();

// The outcome slot the worker fills and the frame empties.
struct SetupLockedSlot {
    std::mutex mutex;
    std::optional<Result<std::filesystem::path>> outcome;
};

struct SetupApp {
    SetupApp(InstallOptions options, bool is_update, SetupServices services);
    ~SetupApp();  // waits for a running worker
    SetupApp(const SetupApp&) = delete;
    SetupApp& operator=(const SetupApp&) = delete;

    InstallOptions options;
    std::string location_text;
    SetupStage stage = setup_stage::Options{};
    std::shared_ptr<InstallProgress> progress = std::make_shared<InstallProgress>();
    std::shared_ptr<SetupLockedSlot> result = std::make_shared<SetupLockedSlot>();
    bool is_update = false;
    SetupServices services;
    AppIconCache icons;  // the header's logo, one texture per theme

    // Set by the worker (after "Open when finished") or a button: the window should close.
    std::shared_ptr<std::atomic<bool>> close_requested = std::make_shared<std::atomic<bool>>(false);

    // The folder picker runs off the window thread; its answer is taken in a later frame.
    std::optional<std::future<FolderPick>> picking;
    // Why the picker did not open, for a few seconds.
    std::optional<Toast> toast;
    void start_folder_pick();
    void take_picked_folder();

    // Moves a stored outcome into the stage (window thread).
    void take_result();
    // "Install" / "Update": the options with the trimmed location; starts the worker.
    void start_install();
    // The title bar's close: refused while the install runs, so it never stops half-way.
    bool may_close() const;

private:
    std::jthread worker_;
};

// Leading and trailing white space removed.
std::string trim_location(std::string_view text);

// A folder picked with "Change…" gets the product's own folder inside it.
std::string location_for_picked_folder(const std::filesystem::path& picked);

}  // namespace qvn
