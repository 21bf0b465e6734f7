#pragma once
// The main window's application object: every piece of window state, owned by the window thread,
// and the shared handles of the engine and its runtime.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "model/enums.hpp"
#include "ui/app/adapter_survey.hpp"
#include "ui/app/frame_snapshot.hpp"
#include "ui/app/network_state.hpp"
#include "ui/app/sidebar_view.hpp"
#include "ui/app/toast.hpp"
#include "ui/app/tray_command.hpp"
#include "ui/dialogs/folder_choice.hpp"
#include "ui/dialogs/new_download/new_download_dialog.hpp"
#include "ui/popups/finish_popup.hpp"
#include "ui/popups/quick_download_popup.hpp"
#include "ui/settings/settings_services.hpp"

namespace qvn {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr std::uint8_t kClearDialogClosed = 2;
inline constexpr std::uint8_t kNoIconDark = 2;
inline constexpr std::uint8_t kNoneApplied = 255;
inline constexpr std::uint8_t kRehideFrames = 6;

struct MainApp {
    std::optional<std::uint64_t> selection;
    std::optional<std::uint64_t> delete_confirm;
    std::optional<std::uint64_t> excluded_id;
    std::optional<std::uint64_t> featured_id;
    std::shared_ptr<AdapterSurveyReceiver> survey_receiver;  // a survey in progress
    // Starts the short-lived adapter survey thread, which sends its one message to the receiver.
    std::function<void(std::shared_ptr<AdapterSurveyReceiver>)> start_adapter_survey =
        [](const std::shared_ptr<AdapterSurveyReceiver>& receiver) { receiver->start_survey(); };
    std::unique_ptr<TrayCommandReceiver> tray_commands;
    std::string search;
    std::vector<float> speed_history;
    std::optional<SteadyTime> last_survey_at;
    std::vector<NetworkAdapter> adapters;
    std::optional<NewDownloadDialog> new_download;
    std::optional<Toast> toast;
    std::optional<QuickDownloadDialog> quick_download;
    std::optional<FinishPopup> finish_popup;
    std::optional<BrowserSetupNotice> browser_setup_notice;
    std::optional<std::vector<InstalledBrowser>> detected_browsers;  // found once, when first shown
    SettingsServices settings_services;
    SteadyTime speed_sampled_at;
    SteadyTime tooltip_updated_at;
    std::optional<SteadyTime> last_scroll_at;
    std::shared_ptr<Engine> engine;
    std::shared_ptr<TaskRuntime> runtime;
    std::unordered_map<std::uint64_t, Status> last_status;
    std::shared_ptr<NetworkTestSlot> network_tests = std::make_shared<NetworkTestSlot>();
    float zoom = 0.0f;
    bool theme_applied = false;
    std::uint8_t applied_theme = 0;  // ThemeMode as its number
    std::uint8_t applied_dark_style = kNoneApplied;
    std::uint8_t applied_accent = kNoneApplied;
    bool was_active = false;
    bool fallback_fonts_loaded = false;
    bool quit_confirm_open = false;
    bool quit_allowed = false;
    bool network_window_open = false;
    bool network_test_running = false;
    bool paste_latch = false;
    bool hidden = false;
    bool popup_mode = false;
    bool hidden_before_popup = false;
    bool quick_cancel_requested = false;
    std::uint8_t clear_dialog = kClearDialogClosed;
    std::uint8_t icon_dark = kNoIconDark;
    std::optional<IpAddress> default_route_addr;
    SidebarView view = SidebarView::AllDownloads;
    std::uint8_t rehide_frames = kRehideFrames;
    std::uint8_t popup_resend_frames = 0;

    // The buffers of the frame's copy of the list, kept between frames (the copy itself is new
    // every frame).
    FrameSnapshot frame_copy;

    // The speed-limit field of the details panel while the user types into it.
    std::optional<std::string> speed_limit_edit;

    // The folder the Settings page's picker chose, for a later frame of the page.
    std::shared_ptr<FolderChoice> settings_folder_choice = std::make_shared<FolderChoice>();
};

// Creation values from the start view (QVN_VIEW) and the "--background" flag; `now` starts the
// speed and tooltip timers.
struct MainAppStart {
    std::optional<std::string> start_view;  // the value of QVN_VIEW
    bool background = false;
};
MainApp make_main_app(std::shared_ptr<Engine> engine, std::shared_ptr<TaskRuntime> runtime,
                      const MainAppStart& start, SteadyTime now);

}  // namespace qvn
