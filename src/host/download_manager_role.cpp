#include "host/download_manager_role.hpp"

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/new_downloads/add_requests.hpp"
#include "engine/engine.hpp"
#include "engine/state_load.hpp"
#include "engine/operations.hpp"
#include "engine/task_runtime.hpp"
#include "host/desktop/app_tray.hpp"
#include "host/desktop/clipboard_watcher.hpp"
#include "host/desktop/system_theme.hpp"
#include "host/ipc/engine_instance_control.hpp"
#include "host/instance/hand_over.hpp"
#include "host/instance/instance_claim.hpp"
#include "host/ipc/ipc_server.hpp"
#include "host/memory_trimmer.hpp"
#include "host/ipc/port_file.hpp"
#include "host/roles.hpp"
#include "host/windowless_run.hpp"
#include "media/media_seams.hpp"
#include "media/tools/video_tool.hpp"
#include "model/data_folder.hpp"
#include "net/usable_adapters.hpp"
#include "platform/processes/process.hpp"
#include "platform/env_var.hpp"
#include "platform/processes/termination_signals.hpp"
#include "ui/main_window/run_main_window.hpp"
#include "ui/window/window_host.hpp"

namespace qvn {

namespace {

// The save and the removal of ipc.port come before the wait for replies still being written, so
// that no client, however slowly it reads, keeps them from happening. The first caller ends the
// process; a second one (the window closing while a termination signal arrives) waits for that.
class OrderlyEnd {
public:
    OrderlyEnd(Engine& engine, IpcServer* ipc_server) : engine_(engine), ipc_server_(ipc_server) {}

    [[noreturn]] void run() {
        std::lock_guard only_once(mutex_);
        if (ipc_server_) ipc_server_->stop_requests();
        save_state(engine_);
        remove_ipc_port_file_if_own(engine_.data_dir, engine_.ipc_token);
        if (ipc_server_) ipc_server_->finish_replies();
        std::fflush(nullptr);
        // Threads of the runtime, the IPC server and the window still run: no destructor may race them.
        end_process_now(0);
    }

private:
    Engine& engine_;
    IpcServer* ipc_server_;
    std::mutex mutex_;
};

// A termination signal is the session ending, and SIGKILL follows it soon: while the window runs
// it ends the program in order at once, whatever the window shows (a popup or a dialog would keep
// a quit request waiting).
class SignalsEndInOrder {
public:
    SignalsEndInOrder(TerminationSignals& signals, OrderlyEnd& end)
        : signals_(signals), thread_([this, &end](std::stop_token stop) {
              for (;;) {
                  const TerminationSignals::Event event = signals_.wait();
                  if (stop.stop_requested()) return;
                  if (event == TerminationSignals::Event::Signal) end.run();
              }
          }) {}
    ~SignalsEndInOrder() {
        thread_.request_stop();
        signals_.wake();
    }
    SignalsEndInOrder(const SignalsEndInOrder&) = delete;
    SignalsEndInOrder& operator=(const SignalsEndInOrder&) = delete;

private:
    TerminationSignals& signals_;
    std::jthread thread_;
};

// Test-only: the end-to-end tests of the IPC and the engine run the instance without a display.
bool windowless_for_tests() { return environment_variable("QVN_TEST_WINDOWLESS") == "1"; }

// Test-only: a finished download stops for good right after its final rename, so that a test can
// kill the program at the moment a crash must not lose.
std::function<void()> hold_after_final_rename_for_tests() {
    if (environment_variable("QVN_TEST_HOLD_AFTER_FINAL_RENAME") != "1") return {};
    return [] {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    };
}

}  // namespace

int run_download_manager(std::span<const std::string> arguments) {
    const bool background = has_background_flag(arguments);
    const std::optional<std::string> address = address_argument(arguments);
    const std::filesystem::path data_folder = resolve_data_folder();
    if (hand_over_to_running_instance(data_folder, background, address)) return 0;

    (void)create_data_folder(data_folder);  // the lock file lives in it
    InstanceClaim claim = claim_data_folder(data_folder, background, address);
    if (std::holds_alternative<claim::HandedOver>(claim)) return 0;
    if (std::holds_alternative<claim::NoAnswer>(claim)) {
        std::fprintf(stderr, "Quorvane is already running for %s but does not answer.\n", data_folder.c_str());
        return 1;
    }

    // Before any thread starts, so that every thread inherits the blocked signals.
    Result<TerminationSignals> signals = TerminationSignals::open();
    if (!signals) {
        std::fprintf(stderr, "Error: %s\n", signals.error().c_str());
        return 1;
    }

    // A long list takes a while to read, as does a window on a software renderer: the list is read
    // beside the window's start. Reading changes nothing, so a start without a display loses nothing.
    std::future<StateFileRead> list_read =
        std::async(std::launch::async, [data_folder] { return read_state_file(data_folder); });

    // The window first: without a display nothing else starts.
    std::unique_ptr<WindowHost> window;
    if (!windowless_for_tests()) {
        Result<std::unique_ptr<WindowHost>> opened = open_main_window(background);
        if (!opened) {
            std::fprintf(stderr, "Error: %s\n", opened.error().c_str());
            return 1;
        }
        window = std::move(*opened);
    }

    EngineOptions options;
    options.data_dir = data_folder;
    options.list_adapters = list_usable_adapters;
    options.after_final_rename = hold_after_final_rename_for_tests();
    auto media = std::make_shared<MediaServices>();
    install_media_seams(options, media);
    EngineHandles handles = create_engine(std::move(options), list_read.get());
    media->attach_runtime(handles.runtime);
    EngineInstanceControl control(handles.engine, handles.runtime);

    // Without a listener the program runs on without local IPC.
    Result<std::unique_ptr<IpcServer>> ipc_server = IpcServer::start(data_folder, handles.engine->ipc_token, control);

    ClipboardWatcher clipboard_watcher(handles.engine, handles.runtime);
    MemoryTrimmer memory_trimmer(SystemClock::instance());

    if (address) {
        AddRequest request;
        request.url = *address;
        submit_add_request(handles.engine, *handles.runtime, std::move(request), "manual");
    }

    OrderlyEnd orderly_end(*handles.engine, ipc_server ? ipc_server->get() : nullptr);
    if (window) {
        SignalsEndInOrder signals_end_in_order(*signals, orderly_end);
        MainWindowStart start;
        start.background = background;
        start.start_view = environment_variable("QVN_VIEW");
        start.env_zoom = environment_variable("QVN_ZOOM");
        start.set_memory_trim = [](bool on) { memory_trim_enabled = on; };
        // Without a session bus the program runs on without a tray icon and in the light theme.
        start.make_tray = [](std::function<void()> repaint) -> std::unique_ptr<TrayCommandReceiver> {
            Result<std::unique_ptr<AppTray>> tray = AppTray::create(std::move(repaint));
            if (!tray) return nullptr;
            return std::move(*tray);
        };
        start.update_video_engine = [engine = handles.engine, runtime = handles.runtime, media] {
            spawn_update_video_engine(engine, *runtime, media);
        };
        (void)follow_system_theme(*window);
        run_main_window(*window, handles.engine, handles.runtime, start);
    } else {
        // Without a window the program is as good as hidden in the tray.
        memory_trim_enabled = true;
        run_without_window(*handles.engine, *signals);
    }
    orderly_end.run();
}

}  // namespace qvn
