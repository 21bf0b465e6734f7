/*
 * Runs the loopback IPC listener. start opens the socket, publishes the port and token in the port
 * file, and starts an accept thread; each accepted connection then gets its own thread that reads
 * lines, hands them to handle_ipc_line and sends the replies. Connections live in a std::list
 * guarded by mutex_, so a handler's reference to its entry stays valid while other entries are
 * added or spliced out. The accept thread joins finished handlers lazily, and the destructor joins
 * the rest. A process-wide counter caps live connections, and requests_mutex_ with requests_done_
 * lets finish_replies refuse new requests and wait for the running ones.
 */
#include "host/ipc_server.hpp"

#include <system_error>

#include "host/ipc_request.hpp"
#include "host/line_reader.hpp"
#include "host/port_file.hpp"
#include "platform/process.hpp"
#include "platform/socket.hpp"

namespace qvn {

// Counts live connection handlers. The accept loop is the only place that raises it; finish() or a
// failed thread start lowers it.
std::atomic<int> ipc_connection_count{0};

namespace {

Clock& clock_of(const IpcServerOptions& options) {
    // A null clock in the options means the system clock.
    return options.clock ? *options.clock : SystemClock::instance();
}

}  // namespace

Result<std::unique_ptr<IpcServer>> IpcServer::start(const std::filesystem::path& data_folder, std::string token,
                                                    InstanceControl& instance, IpcServerOptions options) {
    ignore_sigpipe();
    Result<LoopbackListener> listener = listen_on_loopback();
    if (!listener) return fail(listener.error());
    std::unique_ptr<IpcServer> server(new IpcServer(data_folder, std::move(token), instance, std::move(options),
                                                     std::move(listener->socket), listener->port));
    (void)write_ipc_port_file(data_folder, IpcEndpoint{server->port_, server->token_});
    try {
        // The thread holds a raw pointer; the destructor joins it before the server's members go
        // away. If creating the thread throws, the server is destroyed on return. Its destructor
        // then shuts the listener, skips the unjoinable thread and removes the port file, which
        // still holds this token.
        server->accept_thread_ = std::jthread([raw = server.get()] { raw->accept_loop(); });
    } catch (const std::system_error& error) {
        return fail(std::string(error.what()));
    }
    return server;
}

// delayed_exit_ reads the member options_, not the moved-from parameter. Its lambda keeps
// `instance` by reference, so the InstanceControl must outlive the server.
IpcServer::IpcServer(std::filesystem::path data_folder, std::string token, InstanceControl& instance,
                     IpcServerOptions options, UniqueFd listener, std::uint16_t port)
    : data_folder_(std::move(data_folder)),
      token_(std::move(token)),
      instance_(instance),
      options_(std::move(options)),
      delayed_exit_(clock_of(options_), options_.exit_delay, [&instance] { instance.save_state(); },
                    options_.end_process),
      listener_(std::move(listener)),
      port_(port) {}

IpcServer::~IpcServer() {
    // Set before the shutdown, so the accept loop sees it when accept returns and leaves instead
    // of retrying.
    stopping_ = true;
    shut_down_socket(listener_.get());  // wakes the blocked accept
    // The accept thread is joined first, so no connection can be added while the list is swept
    // below.
    if (accept_thread_.joinable()) accept_thread_.join();
    std::list<Connection> live;
    {
        std::lock_guard lock(mutex_);
        for (Connection& connection : connections_) {
            if (connection.socket) shut_down_socket(connection.socket.get());  // wakes the blocked recv
        }
        // The list is swapped out under the lock but destroyed outside it. Each ending handler
        // takes mutex_ in finish(), so joining the handlers while holding the lock would deadlock.
        live.swap(connections_);
    }
    live.clear();  // joins the handlers
    // This runs last, after every handler has been joined.
    remove_ipc_port_file_if_own(data_folder_, token_);
}

void IpcServer::accept_loop() {
    set_current_thread_name("qvn-ipc");
    while (!stopping_) {
        Result<UniqueFd> socket = accept_connection(listener_.get());
        // Checked again because the destructor's shutdown is what makes a blocked accept return.
        if (stopping_) break;
        if (!socket) continue;
        // Finished handlers are reaped only when a connection arrives; until then they wait to be
        // joined.
        join_finished_connections();
        // Only this thread increments the count, so the test and the increment cannot race.
        if (ipc_connection_count.load() >= kMaxIpcConnections) continue;  // closed without a reply
        ipc_connection_count.fetch_add(1);
        // The lock is held across the thread start, so a handler that ends at once blocks in
        // finish() until its entry is fully in place.
        std::lock_guard lock(mutex_);
        Connection& connection = connections_.emplace_back();
        connection.socket = std::move(*socket);
        try {
            // The captured reference points into a list node, which does not move until the entry
            // is joined and erased.
            connection.thread = std::jthread([this, &connection] { serve(connection); });
        } catch (const std::system_error&) {
            // The entry's thread never started, so the entry is dropped and its count given back.
            connections_.pop_back();
            ipc_connection_count.fetch_sub(1);
        }
    }
}

void IpcServer::serve(Connection& connection) {
    // Read without the lock: only finish() resets the socket, and finish() runs on this same
    // thread.
    int socket = connection.socket.get();  // stays open until finish() below
    (void)set_receive_timeout(socket, options_.idle_timeout);
    LineReader reader(socket, options_.byte_budget);
    while (std::optional<std::string> line = reader.read_line()) {
        // Once finish_replies has run, no new request starts; the line already read is dropped and
        // the connection closes.
        if (!begin_request()) break;
        LineOutcome outcome = handle_ipc_line(*line, token_, instance_, delayed_exit_);
        // A request that has no reply counts as sent.
        const bool sent = !outcome.reply || send_all(socket, to_reply_line(*outcome.reply));
        // Runs even when the send failed, so finish_replies is never left waiting.
        end_request();
        if (!sent || !outcome.keep_open) break;
    }
    finish(connection);
}

bool IpcServer::begin_request() {
    std::lock_guard lock(requests_mutex_);
    if (replies_finished_) return false;
    ++requests_in_progress_;
    return true;
}

void IpcServer::end_request() {
    {
        std::lock_guard lock(requests_mutex_);
        --requests_in_progress_;
    }
    requests_done_.notify_all();
}

void IpcServer::finish_replies() {
    std::unique_lock lock(requests_mutex_);
    replies_finished_ = true;
    // Waits only for requests already past begin_request. New ones are refused by the flag, which
    // is set under the same lock.
    requests_done_.wait(lock, [this] { return requests_in_progress_ == 0; });
}

void IpcServer::finish(Connection& connection) {
    std::lock_guard lock(mutex_);
    connection.socket.reset();
    connection.finished = true;
    // The thread may still be running its last steps, so the entry is only marked here and is
    // joined later rather than erased.
    ipc_connection_count.fetch_sub(1);
}

void IpcServer::join_finished_connections() {
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            // `next` is taken first because splice moves `it` into the other list.
            auto next = std::next(it);
            if (it->finished) finished.splice(finished.end(), connections_, it);
            it = next;
        }
    }
    // Joined outside the lock, since a handler inside finish() may still need mutex_.
    finished.clear();  // joins threads that have left their handler
}

}  // namespace qvn
