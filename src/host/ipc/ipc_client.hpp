#pragma once
// The client side of the local IPC: one request and one reply line per connection, the token
// read from ipc.port added to the request. The token is sent only to a listener that belongs to
// the same user.

#include <chrono>
#include <cstddef>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace qvn {

enum class IpcFailure {
    NoInstance,    // no port file, nobody listens, or the listener is not ours: nothing was sent
    NoValidReply,  // an instance took the request but gave no reply line of JSON in time
    TooLarge,      // the request line is longer than an instance reads: nothing was sent
};

inline constexpr std::chrono::milliseconds kIpcConnectTimeout{500};
// What an instance reads from one connection in all; a longer request line is never read whole.
inline constexpr std::size_t kIpcConnectionByteBudget = 1024 * 1024;

// Sends `request` (null counts as an empty object; any "token" key is replaced) and returns the
// reply value, whatever its type. A request that is neither an object nor null cannot carry the
// token and is not sent (NoInstance).
Result<nlohmann::json, IpcFailure> exchange_ipc_message(const std::filesystem::path& data_folder,
                                                        nlohmann::json request,
                                                        std::chrono::milliseconds reply_timeout);

// True when an instance answered the request with "ok": true (2 s reply time-out).
bool send_ipc_message(const std::filesystem::path& data_folder, nlohmann::json request);

}  // namespace qvn
