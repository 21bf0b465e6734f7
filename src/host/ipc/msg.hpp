#pragma once
// A local IPC request, tagged by its "type" key.

#include <optional>
#include <string_view>
#include <variant>

#include "model/add_request.hpp"
#include "model/json/json_message.hpp"
#include "platform/result.hpp"

namespace qvn {

namespace ipc {
struct Ping {};
struct Show {};
struct Quit {};
struct Settings {};
struct Setpopup {
    bool on = false;
};
struct Add {
    AddRequest request;
};
}  // namespace ipc

using Msg = std::variant<ipc::Ping, ipc::Show, ipc::Quit, ipc::Settings, ipc::Setpopup, ipc::Add>;

enum class MsgType { Ping, Show, Quit, Settings, Setpopup, Add };

// The variant a "type" tag names (exact, case-sensitive).
std::optional<MsgType> identify_msg_type(std::string_view tag);

// Reads a request from a parsed message; the error is the text the reply carries, e.g.
// "unknown variant `pong`, expected one of `ping`, `show`, `quit`, `settings`, `setpopup`, `add`".
Result<Msg> deserialize_msg(const JsonMessage& message);

}  // namespace qvn
