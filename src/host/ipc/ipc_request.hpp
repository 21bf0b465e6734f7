#pragma once
// One request line of the local IPC and what the connection does with it.

#include <optional>
#include <string_view>

#include "host/instance/delayed_exit.hpp"
#include "host/ipc/instance_control.hpp"
#include "host/ipc/ipc_reply.hpp"
#include "host/ipc/msg.hpp"

namespace qvn {

struct LineOutcome {
    std::optional<IpcReply> reply;  // nothing: no reply line
    bool keep_open = true;
    bool authorised = false;  // the line carried the instance's token

    bool operator==(const LineOutcome&) const = default;
};

// True when the line starts like an HTTP request ("GET ", "POST ", ...). Only the start counts:
// " HTTP/" inside a JSON string (a file name, say) is not a request line.
bool looks_like_http_request(std::string_view line);

// Compares two tokens in time that does not depend on where they differ.
bool tokens_match(std::string_view given, std::string_view expected);

// Acts on a request and builds its reply.
IpcReply act_on_msg(const Msg& msg, InstanceControl& instance, DelayedExit& delayed_exit);

// Checks, parses and acts on one line (with or without its line feed) from a client.
LineOutcome handle_ipc_line(std::string_view line, std::string_view token, InstanceControl& instance,
                            DelayedExit& delayed_exit);

}  // namespace qvn
