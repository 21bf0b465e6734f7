/*
 * Passes this start's request over IPC to an instance already serving the data folder.
 */
#include "host/instance/hand_over.hpp"

#include "host/ipc/ipc_client.hpp"
#include "host/roles.hpp"

namespace qvn {

bool hand_over_to_running_instance(const std::filesystem::path& data_folder, bool background,
                                   const std::optional<std::string>& address) {
    // A failed ping still falls through to sending the full instance message.
    if (background && send_ipc_message(data_folder, {{"type", "ping"}})) return true;
    return send_ipc_message(data_folder, instance_message(address));
}

}  // namespace qvn
