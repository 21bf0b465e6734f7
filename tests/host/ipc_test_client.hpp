#pragma once
// A raw loopback client for talking to the IPC server line by line in tests.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>

#include "host/ipc/line_reader.hpp"
#include "platform/network/socket.hpp"

namespace qvn::test {

class IpcTestClient {
public:
    explicit IpcTestClient(std::uint16_t port) {
        Result<UniqueFd> connected = connect_to_loopback(port, std::chrono::seconds(5));
        if (connected) socket_ = std::move(*connected);
        // A generous limit, so a server that never answers fails the test instead of hanging it.
        (void)set_receive_timeout(socket_.get(), std::chrono::seconds(30));
        reader_.emplace(socket_.get(), std::numeric_limits<std::size_t>::max());
    }

    bool connected() const { return socket_.valid(); }
    bool send(std::string_view text) { return send_all(socket_.get(), text); }

    // Sends lines that each earn a "bad json" reply and never reads them, until the server stops
    // reading as well (for this long it has been stuck writing to us) or drops the connection.
    void flood_without_reading() {
        (void)set_send_timeout(socket_.get(), std::chrono::milliseconds(1500));
        std::string lines;
        for (int i = 0; i < 4096; ++i) lines += "x\n";
        while (send(lines)) {
        }
    }
    void finish_sending() { shut_down_sending(socket_.get()); }
    void close() { socket_.reset(); }

    // The next reply line, or nothing when the server closed the connection.
    std::optional<std::string> read_line() { return reader_->read_line(); }

    std::optional<std::string> ask(std::string_view line) {
        if (!send(line)) return std::nullopt;
        return read_line();
    }

private:
    UniqueFd socket_;
    std::optional<LineReader> reader_;
};

}  // namespace qvn::test
