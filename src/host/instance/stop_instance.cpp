/*
 * Asks the running instance to quit over IPC. It then pings at intervals until a ping goes
 * unanswered or give_up_after passes, and finally waits timing.settle.
 */
#include "host/instance/stop_instance.hpp"

#include "host/ipc/ipc_client.hpp"

namespace qvn {

void stop_running_instance(const std::filesystem::path& data_folder, Clock& clock, const StopInstanceTiming& timing) {
    // If the quit gets no reply, the function returns at once, skipping both the pings and the
    // settle wait.
    if (!exchange_ipc_message(data_folder, {{"type", "quit"}}, timing.quit_reply_timeout)) return;
    std::stop_token never;
    Clock::time_point started = clock.now();
    while (clock.now() - started < timing.give_up_after) {
        clock.sleep_for(never, timing.ping_interval);
        if (!exchange_ipc_message(data_folder, {{"type", "ping"}}, timing.ping_reply_timeout)) break;
    }
    clock.sleep_for(never, timing.settle);
}

}  // namespace qvn
