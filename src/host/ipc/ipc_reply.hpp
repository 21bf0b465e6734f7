#pragma once
// The one-line answer to a local IPC request.

#include <optional>
#include <string>

namespace qvn {

struct IpcReply {
    bool ok = true;
    // At most one of these is set.
    std::optional<std::string> error;
    std::optional<std::string> version;
    std::optional<bool> video_popup;

    static IpcReply success() { return {}; }
    static IpcReply failure(std::string text) {
        IpcReply reply;
        reply.ok = false;
        reply.error = std::move(text);
        return reply;
    }
    static IpcReply with_version(std::string text) {
        IpcReply reply;
        reply.version = std::move(text);
        return reply;
    }
    static IpcReply with_video_popup(bool on) {
        IpcReply reply;
        reply.video_popup = on;
        return reply;
    }

    bool operator==(const IpcReply&) const = default;
};

// Compact JSON with sorted keys and a closing line feed: {"error":"bad json","ok":false}\n
std::string to_reply_line(const IpcReply& reply);

}  // namespace qvn
