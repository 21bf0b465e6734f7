#include "host/ipc/ipc_server.hpp"

#include <system_error>

#include "host/ipc/ipc_request.hpp"
#include "host/ipc/line_reader.hpp"
#include "host/ipc/port_file.hpp"
#include "platform/network/socket.hpp"
#include "platform/processes/process.hpp"

namespace qvn {

std::atomic<int> ipc_connection_count{0};

namespace {

Clock& clock_of(const IpcServerOptions& options) {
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
        server->accept_thread_ = std::jthread([raw = server.get()] { raw->accept_loop(); });
    } catch (const std::system_error& error) {
        return fail(std::string(error.what()));
    }
    return server;
}

IpcServer::IpcServer(std::filesystem::path data_folder, std::string token, InstanceControl& instance,
                     IpcServerOptions options, UniqueFd listener, std::uint16_t port)
    : data_folder_(std::move(data_folder)),
      token_(std::move(token)),
      instance_(instance),
      options_(std::move(options)),
      delayed_exit_(clock_of(options_), options_.exit_delay, [this] { before_delayed_exit(); }, options_.end_process),
      listener_(std::move(listener)),
      port_(port) {}

IpcServer::~IpcServer() {
    stopping_ = true;
    shut_down_socket(listener_.get());  // wakes the blocked accept
    if (accept_thread_.joinable()) accept_thread_.join();
    drop_live_connections();
    std::list<Connection> live;
    {
        std::lock_guard lock(mutex_);
        live.swap(connections_);
    }
    live.clear();  // joins the handlers
    remove_ipc_port_file_if_own(data_folder_, token_);
}

// The delayed exit ends the process without the orderly end, which would otherwise delete ipc.port:
// a slow orderly end must not leave a file that points later clients at a dead port.
void IpcServer::before_delayed_exit() {
    instance_.save_state();
    remove_ipc_port_file_if_own(data_folder_, token_);
}

void IpcServer::accept_loop() {
    set_current_thread_name("qvn-ipc");
    while (!stopping_) {
        Result<UniqueFd> socket = accept_connection(listener_.get());
        if (stopping_) break;
        if (!socket) continue;
        join_finished_connections();
        // Only this thread increments the count, so the test and the increment cannot race.
        if (ipc_connection_count.load() >= kMaxIpcConnections && !free_a_slot()) continue;  // closed, no reply
        ipc_connection_count.fetch_add(1);
        std::lock_guard lock(mutex_);
        Connection& connection = connections_.emplace_back();
        connection.socket = std::move(*socket);
        connection.accepted_at = clock_of(options_).now();
        try {
            connection.thread = std::jthread([this, &connection] { serve(connection); });
        } catch (const std::system_error&) {
            connections_.pop_back();
            ipc_connection_count.fetch_sub(1);
        }
    }
}

// Ends the connection that has held its slot longest without the token, once it has had its grace
// time, and waits for its handler to leave. False when every holder is authorised or still new.
bool IpcServer::free_a_slot() {
    std::list<Connection> evicted;
    {
        std::lock_guard lock(mutex_);
        const Clock::time_point now = clock_of(options_).now();
        auto oldest = connections_.end();
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            if (it->finished || it->authorised || now - it->accepted_at < options_.unauthorised_grace) continue;
            if (oldest == connections_.end() || it->accepted_at < oldest->accepted_at) oldest = it;
        }
        if (oldest == connections_.end()) return false;
        oldest->dropped = true;
        if (oldest->socket) shut_down_socket(oldest->socket.get());  // wakes its blocked read or send
        evicted.splice(evicted.end(), connections_, oldest);
    }
    evicted.clear();  // joins the handler, which gives the slot back as it ends
    return true;
}

void IpcServer::serve(Connection& connection) {
    int socket = connection.socket.get();  // stays open until finish() below
    (void)set_receive_timeout(socket, options_.idle_timeout);
    (void)set_send_timeout(socket, options_.reply_send_timeout);
    LineReader reader(socket, options_.byte_budget);
    while (std::optional<std::string> line = reader.read_line()) {
        if (connection.dropped || !begin_request()) break;
        LineOutcome outcome = handle_ipc_line(*line, token_, instance_, delayed_exit_);
        if (outcome.authorised) connection.authorised = true;
        end_request(outcome.reply.has_value());
        if (!outcome.reply) break;  // a line that gets no reply always ends the connection
        const bool sent = send_all(socket, to_reply_line(*outcome.reply));
        end_reply();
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

void IpcServer::end_request(bool replying) {
    {
        std::lock_guard lock(requests_mutex_);
        --requests_in_progress_;
        if (replying) ++replies_in_progress_;
    }
    requests_done_.notify_all();
}

void IpcServer::end_reply() {
    {
        std::lock_guard lock(requests_mutex_);
        --replies_in_progress_;
    }
    requests_done_.notify_all();
}

void IpcServer::stop_requests() {
    std::unique_lock lock(requests_mutex_);
    replies_finished_ = true;
    requests_done_.wait(lock, [this] { return requests_in_progress_ == 0; });
}

void IpcServer::finish_replies() {
    stop_requests();
    std::unique_lock lock(requests_mutex_);
    const auto written = [this] { return replies_in_progress_ == 0; };
    if (requests_done_.wait_for(lock, options_.reply_send_timeout, written)) return;
    lock.unlock();
    drop_live_connections();  // a send blocked on a client that does not read fails at once
    lock.lock();
    requests_done_.wait(lock, written);
}

void IpcServer::drop_live_connections() {
    std::lock_guard lock(mutex_);
    for (Connection& connection : connections_) {
        connection.dropped = true;
        if (connection.socket) shut_down_socket(connection.socket.get());  // wakes the blocked recv or send
    }
}

void IpcServer::finish(Connection& connection) {
    std::lock_guard lock(mutex_);
    connection.socket.reset();
    connection.finished = true;
    ipc_connection_count.fetch_sub(1);
}

void IpcServer::join_finished_connections() {
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            auto next = std::next(it);
            if (it->finished) finished.splice(finished.end(), connections_, it);
            it = next;
        }
    }
    finished.clear();  // joins threads that have left their handler
}

}  // namespace qvn
