#include "host/download_manager_role.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/add_requests.hpp"
#include "engine/engine.hpp"
#include "engine/operations.hpp"
#include "engine/task_runtime.hpp"
#include "host/desktop/app_tray.hpp"
#include "host/desktop/clipboard_watcher.hpp"
#include "host/engine_instance_control.hpp"
#include "host/hand_over.hpp"
#include "host/instance_claim.hpp"
#include "host/ipc_server.hpp"
#include "host/memory_trimmer.hpp"
#include "host/port_file.hpp"
#include "host/roles.hpp"
#include "host/windowless_run.hpp"
#include "model/data_folder.hpp"
#include "platform/process.hpp"
#include "platform/termination_signals.hpp"

namespace qvn {

namespace {

[[noreturn]] void end_in_order(Engine& engine, IpcServer* ipc_server) {
    if (ipc_server) ipc_server->finish_replies();
    save_state(engine);
    remove_ipc_port_file_if_own(engine.data_dir, engine.ipc_token);
    std::fflush(nullptr);
    // Threads of the runtime and the IPC server still run: no destructor may race them.
    end_process_now(0);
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

    EngineOptions options;
    options.data_dir = data_folder;
    EngineHandles handles = create_engine(std::move(options));
    EngineInstanceControl control(handles.engine, handles.runtime);

    // Without a listener the program runs on without local IPC.
    Result<std::unique_ptr<IpcServer>> ipc_server = IpcServer::start(data_folder, handles.engine->ipc_token, control);

    ClipboardWatcher clipboard_watcher(handles.engine, handles.runtime);

    // Without a window the program is as good as hidden in the tray.
    memory_trim_enabled = true;
    MemoryTrimmer memory_trimmer(SystemClock::instance());
    // Without a session bus the program runs on without a tray icon.
    Result<std::unique_ptr<AppTray>> tray = AppTray::create([&signals] { signals->wake(); });

    if (address) {
        AddRequest request;
        request.url = *address;
        submit_add_request(handles.engine, *handles.runtime, std::move(request), "manual");
    }

    run_without_window(*handles.engine, *signals, tray ? tray->get() : nullptr);
    end_in_order(*handles.engine, ipc_server ? ipc_server->get() : nullptr);
}

}  // namespace qvn
