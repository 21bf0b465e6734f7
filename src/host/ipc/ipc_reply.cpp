/*
 * Turns an IpcReply into the compact JSON line sent back to a client, writing only the optional
 * fields that are set.
 */
#include "host/ipc/ipc_reply.hpp"

#include <nlohmann/json.hpp>

namespace qvn {

std::string to_reply_line(const IpcReply& reply) {
    nlohmann::json object = {{"ok", reply.ok}};  // nlohmann::json keeps keys sorted
    if (reply.error) object["error"] = *reply.error;
    if (reply.version) object["version"] = *reply.version;
    if (reply.video_popup) object["videoPopup"] = *reply.video_popup;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace qvn
