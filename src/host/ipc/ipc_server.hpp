#pragma once
// The local IPC server of the running instance: a loopback listener announced in ipc.port, one
// accept thread "qvn-ipc" and one thread per connection, at most 32 at a time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/clock.hpp"
#include "host/instance/delayed_exit.hpp"
#include "host/ipc/ipc_client.hpp"
#include "host/ipc/instance_control.hpp"
#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {

// The number of live connection handlers in this process.
extern std::atomic<int> ipc_connection_count;

inline constexpr int kMaxIpcConnections = 32;

struct IpcServerOptions {
    std::chrono::milliseconds idle_timeout{15000};  // a client silent this long is dropped
    std::size_t byte_budget = kIpcConnectionByteBudget;  // bytes one connection may send in all
    // A reply that cannot be written for this long is dropped with its connection; the end of the
    // process waits no longer than this for replies still being written.
    std::chrono::milliseconds reply_send_timeout{2000};
    // When every slot is taken, a connection that has not sent an authorised request this long
    // after it was accepted gives its slot to the new client.
    std::chrono::milliseconds unauthorised_grace{3000};
    std::chrono::milliseconds exit_delay = DelayedExit::kDefaultDelay;
    std::function<void()> end_process;              // default: end the process with code 0
    Clock* clock = nullptr;                         // default: the system clock
};

class IpcServer {
public:
    // Binds 127.0.0.1 on a port the system chooses, writes ipc.port into `data_folder` (a failed
    // write is ignored) and starts serving. Fails when no listener can be bound.
    static Result<std::unique_ptr<IpcServer>> start(const std::filesystem::path& data_folder, std::string token,
                                                    InstanceControl& instance, IpcServerOptions options = {});

    // Stops accepting, ends the live connections and joins every thread; deletes ipc.port while it
    // still holds this server's token.
    ~IpcServer();
    IpcServer(const IpcServer&) = delete;
    IpcServer& operator=(const IpcServer&) = delete;

    std::uint16_t port() const { return port_; }

    // For the end of the process: requests read from now on are dropped without a reply, and the
    // call returns once every request already being acted on has been acted on, so that a save
    // made afterwards holds what their replies confirm. Never waits on a client.
    void stop_requests();

    // Stops the requests as above, then waits for the replies still being written (a "quit" gets
    // its answer before the process ends), but no longer than the reply send time-out: a client
    // that does not read loses its connection.
    void finish_replies();

private:
    struct Connection {
        UniqueFd socket;  // closed by its handler when it ends, under the server's mutex
        Clock::time_point accepted_at;
        std::atomic<bool> authorised{false};  // it has sent a request with the token
        std::atomic<bool> dropped{false};     // the server ended it: nothing more is acted on
        bool finished = false;
        std::jthread thread;
    };

    IpcServer(std::filesystem::path data_folder, std::string token, InstanceControl& instance,
              IpcServerOptions options, UniqueFd listener, std::uint16_t port);

    void before_delayed_exit();
    void accept_loop();
    bool free_a_slot();
    void serve(Connection& connection);
    void finish(Connection& connection);
    void join_finished_connections();
    void drop_live_connections();
    bool begin_request();
    void end_request(bool replying);
    void end_reply();

    std::filesystem::path data_folder_;
    std::string token_;
    InstanceControl& instance_;
    IpcServerOptions options_;
    DelayedExit delayed_exit_;
    UniqueFd listener_;
    std::uint16_t port_;
    std::atomic<bool> stopping_{false};
    std::mutex requests_mutex_;
    std::condition_variable requests_done_;
    int requests_in_progress_ = 0;  // being acted on
    int replies_in_progress_ = 0;   // being written
    bool replies_finished_ = false;
    std::mutex mutex_;
    std::list<Connection> connections_;
    std::jthread accept_thread_;
};

}  // namespace qvn
