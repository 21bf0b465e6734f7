#pragma once
// A stand-in for a running instance at the socket level: it answers a fixed number of
// connections with canned lines, records each request line, then stops listening.

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/ipc/line_reader.hpp"
#include "platform/network/socket.hpp"

namespace qvn::test {

class ScriptedInstance {
public:
    // `replies[i]` answers the i-th connection; nothing means: read the request, send nothing, close.
    explicit ScriptedInstance(std::vector<std::optional<std::string>> replies) : replies_(std::move(replies)) {
        Result<LoopbackListener> listener = listen_on_loopback();
        if (!listener) return;
        port_ = listener->port;
        if (replies_.empty()) return;  // the listener closes at once: connections are refused
        listener_ = std::move(listener->socket);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedInstance() {
        {
            std::lock_guard lock(mutex_);
            if (listener_) shut_down_socket(listener_.get());
        }
        if (thread_.joinable()) thread_.join();
    }

    std::uint16_t port() const { return port_; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        for (const std::optional<std::string>& reply : replies_) {
            Result<UniqueFd> connection = accept_connection(listener_.get());
            if (!connection) return;
            LineReader reader(connection->get(), 1 << 20);
            std::optional<std::string> line = reader.read_line();
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(line.value_or(""));
            }
            if (reply) send_all(connection->get(), *reply);
        }
        std::lock_guard lock(mutex_);
        listener_.reset();  // later connections are refused
    }

    std::vector<std::optional<std::string>> replies_;
    UniqueFd listener_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace qvn::test
