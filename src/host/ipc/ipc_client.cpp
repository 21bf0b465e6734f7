/*
 * Sends one JSON request line to a running instance found through the port file, after checking
 * that the loopback listener belongs to this user, and reads back one reply line within a
 * time-out. exchange_ipc_message returns any parsed reply; send_ipc_message narrows it to whether
 * the reply's "ok" is true.
 */
#include "host/ipc/ipc_client.hpp"

#include <limits>

#include "host/ipc/line_reader.hpp"
#include "host/ipc/port_file.hpp"
#include "model/text/utf8.hpp"
#include "model/json/json_message.hpp"
#include "platform/network/loopback_owner.hpp"
#include "platform/network/socket.hpp"

namespace qvn {

Result<nlohmann::json, IpcFailure> exchange_ipc_message(const std::filesystem::path& data_folder,
                                                        nlohmann::json request,
                                                        std::chrono::milliseconds reply_timeout) {
    if (request.is_null()) request = nlohmann::json::object();
    // A non-object request, or a zero or negative time-out, is turned away before the port file is
    // even read, and is reported as NoInstance.
    if (!request.is_object() || reply_timeout <= std::chrono::milliseconds::zero()) {
        return fail(IpcFailure::NoInstance);
    }
    std::optional<IpcEndpoint> endpoint = read_ipc_port_file(data_folder);
    if (!endpoint || !loopback_listener_is_ours(endpoint->port)) return fail(IpcFailure::NoInstance);
    request["token"] = endpoint->token;
    // The replace error handler substitutes invalid UTF-8 in strings instead of throwing, so the
    // dump cannot fail on odd input.
    const std::string request_line = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (request_line.size() > kIpcConnectionByteBudget) return fail(IpcFailure::TooLarge);
    Result<UniqueFd> socket = connect_to_loopback(endpoint->port, kIpcConnectTimeout);
    if (!socket) return fail(IpcFailure::NoInstance);

    if (!set_receive_timeout(socket->get(), reply_timeout) || !send_all(socket->get(), request_line)) {
        return fail(IpcFailure::NoValidReply);
    }
    // No byte cap is placed on the reply: reading stops at the first line feed, when the peer
    // closes, or when a receive waits past the time-out.
    LineReader reader(socket->get(), std::numeric_limits<std::size_t>::max());
    std::optional<std::string> line = reader.read_line();
    if (!line || !utf8::is_valid(*line)) return fail(IpcFailure::NoValidReply);
    Result<JsonMessage> reply = parse_json_message(*line);
    if (!reply) return fail(IpcFailure::NoValidReply);
    return std::move(reply->value);
}

bool send_ipc_message(const std::filesystem::path& data_folder, nlohmann::json request) {
    Result<nlohmann::json, IpcFailure> reply =
        exchange_ipc_message(data_folder, std::move(request), std::chrono::seconds(2));
    // A reply that is not an object counts as false, and so does an "ok" that is missing or not a
    // boolean.
    if (!reply || !reply->is_object()) return false;
    auto ok = reply->find("ok");
    return ok != reply->end() && ok->is_boolean() && ok->get<bool>();
}

}  // namespace qvn
