/*
 * Runs one accepting thread that gives each accepted socket its own thread; that thread reads
 * request heads and bodies, asks the route table for a decision, plans and sends the response, and
 * logs the request. The route table is shared under `routes_mutex`, the request log under
 * `log_mutex` with a condition variable, and the counters are atomics. A request's route numbers
 * and a copy of its configuration are fixed under the lock at decision time, so later route
 * changes leave it alone. Destruction raises the stop signal, closes the pause gate, then joins
 * the acceptor before the connection threads.
 */
#include "support/http_test_server.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "support/http_test_pause.hpp"
#include "support/http_test_request.hpp"
#include "support/http_test_response.hpp"
#include "support/http_test_socket.hpp"

namespace qvn::test {
namespace {

// Once more than this many bytes are buffered with no blank line ending the head, the request gets
// 400 and the connection is closed.
constexpr std::size_t kMaxHeadSize = 64 * 1024;

// Rebuilt from scratch by `route()`, so replacing a route resets its counters and connection
// places; `holding_places` is filled only when `max_connections` is above 0.
struct RouteState {
    RouteConfig config;
    std::uint64_t requests = 0;
    std::map<std::uint64_t, std::uint64_t> connection_numbers{};  // server connection -> route's number
    std::set<std::uint64_t> holding_places{};                     // connections counted against the limit
};

// The flag is shared with the thread so the accept loop can drop finished entries; dropping an
// entry joins its `jthread`, which is brief because the flag is set last.
struct ConnectionThread {
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread;
};

// What the routes say about one request.
struct Decision {
    // A default `Decision` has no turn and status 404, which is what an unknown path gets.
    std::optional<RouteTurn> turn;  // empty: answer `status` plainly
    int status = 404;
};

}  // namespace

struct HttpTestServer::Impl {
    // `port` is declared before `listener`, so it is already initialized when `listen_on` receives
    // it.
    explicit Impl(const std::string& address) : listener(listen_on(address, port)) {}

    StopSignal stop;
    PauseGate pauses;
    std::uint16_t port = 0;
    UniqueFd listener;

    mutable std::mutex routes_mutex;
    std::map<std::string, RouteState, std::less<>> routes;

    mutable std::mutex log_mutex;
    mutable std::condition_variable log_changed;
    std::vector<RequestRecord> log;

    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> open{0};
    std::atomic<std::uint64_t> rejected{0};

    // Touched only by the accepting thread, and by the destructor once that thread has ended.
    std::list<ConnectionThread> connection_threads;
    std::jthread acceptor;

    void accept_loop();
    void serve(UniqueFd fd, std::uint64_t connection, const std::string& peer);
    bool answer(int fd, RequestRecord request, bool client_keeps_alive);
    Decision decide(const std::string& path, std::uint64_t connection);
    void release_places(std::uint64_t connection);
    std::size_t log_request(RequestRecord request);
    void log_status(std::size_t index, int status);
};

// Each new number comes from `++connections`, so connections are numbered from 1; an invalid
// descriptor from `accept_connection` ends the loop.
void HttpTestServer::Impl::accept_loop() {
    for (;;) {
        std::string peer;
        UniqueFd fd = accept_connection(listener.get(), stop, &peer);
        if (!fd.valid()) return;
        connection_threads.remove_if([](const ConnectionThread& entry) { return entry.finished->load(); });
        const std::uint64_t number = ++connections;
        ++open;
        auto& entry = connection_threads.emplace_back();
        // The lambda holds its own copy of the `finished` pointer rather than a reference into the
        // list; places are released before `--open`, so a connection no longer counts against a
        // route's limit by the time it stops counting as open.
        entry.thread = std::jthread([this, fd = std::move(fd), number, peer, finished = entry.finished]() mutable {
            serve(std::move(fd), number, peer);
            release_places(number);
            --open;
            finished->store(true);
        });
    }
}

// `buffer` carries bytes past the current request into the next iteration, so pipelined requests
// are served in order; a failed read or an end of stream ends the connection without an answer.
void HttpTestServer::Impl::serve(UniqueFd fd, std::uint64_t connection, const std::string& peer) {
    std::string buffer;
    for (;;) {
        std::size_t head_end;
        while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxHeadSize) {
                send_response(fd.get(), stop, pauses, plain_response(400, false), [](int) {});
                return;
            }
            if (read_some(fd.get(), buffer, stop) != ReadOutcome::data) return;
        }
        const std::string head = buffer.substr(0, head_end);
        // Drops the head together with its four-byte CRLF CRLF terminator.
        buffer.erase(0, head_end + 4);
        std::optional<RequestRecord> request = parse_request_head(head);
        const auto body_length = request ? request_body_length(*request) : std::nullopt;
        if (!request || !body_length) {
            send_response(fd.get(), stop, pauses, plain_response(400, false), [](int) {});
            return;
        }
        const auto expect = request->header("Expect");
        // 100 Continue goes out only while the declared body is not yet fully buffered; if it
        // cannot be sent, the connection ends.
        if (expect && equals_ignoring_case(*expect, "100-continue") && buffer.size() < *body_length &&
            !send_all(fd.get(), "HTTP/1.1 100 Continue\r\n\r\n", stop)) {
            return;
        }
        while (buffer.size() < *body_length) {
            if (read_some(fd.get(), buffer, stop) != ReadOutcome::data) return;
        }
        request->body = buffer.substr(0, *body_length);
        buffer.erase(0, *body_length);
        request->connection = connection;
        request->peer = peer;
        const bool keep_alive = wants_keep_alive(*request, request_version(head));
        if (!answer(fd.get(), std::move(*request), keep_alive)) return;
    }
}

// A 503 always closes, whatever the client asked; HEAD keeps the planned headers but sends no
// body. The request is logged before sending, so it shows in the log even when never answered, and
// its status stays 0 until `on_headers` sets it just before the headers go out.
bool HttpTestServer::Impl::answer(int fd, RequestRecord request, bool client_keeps_alive) {
    const Decision decision = decide(request.path, request.connection);
    PlannedResponse response = decision.turn ? plan_response(request, *decision.turn, client_keeps_alive)
                                             : plain_response(decision.status, client_keeps_alive);
    if (decision.status == 503) response.keep_alive = false;
    if (request.method == "HEAD") response.send_body = false;
    const std::size_t index = log_request(std::move(request));
    return send_response(fd, stop, pauses, response, [&](int status) { log_status(index, status); });
}

// With a limit of 2 and connections 5 and 6 holding places, connection 7 gets 503 and `rejected`
// grows, while another request on 5 passes. `try_emplace` numbers a connection only on its first
// request here: connections 5 then 9 become 1 and 2, and later requests keep them.
Decision HttpTestServer::Impl::decide(const std::string& path, std::uint64_t connection) {
    std::lock_guard lock(routes_mutex);
    const auto found = routes.find(path);
    if (found == routes.end()) return {};
    RouteState& state = found->second;
    const std::uint64_t limit = state.config.max_connections;
    if (limit > 0 && !state.holding_places.contains(connection)) {
        if (state.holding_places.size() >= limit) {
            ++rejected;
            return {.turn = std::nullopt, .status = 503};
        }
        state.holding_places.insert(connection);
    }
    const auto numbered =
        state.connection_numbers.try_emplace(connection, state.connection_numbers.size() + 1);
    return {.turn = RouteTurn{.config = state.config,
                              .request_number = ++state.requests,
                              .connection_number = numbered.first->second},
            .status = 200};
}

// A connection may have taken places on several routes, so every route is cleared; this runs once,
// when the connection's thread ends.
void HttpTestServer::Impl::release_places(std::uint64_t connection) {
    std::lock_guard lock(routes_mutex);
    for (auto& [path, state] : routes) state.holding_places.erase(connection);
}

// The log only grows, so the returned index stays valid for `log_status`; the notification wakes
// `wait_for_requests`.
std::size_t HttpTestServer::Impl::log_request(RequestRecord request) {
    std::lock_guard lock(log_mutex);
    log.push_back(std::move(request));
    log_changed.notify_all();
    return log.size() - 1;
}

void HttpTestServer::Impl::log_status(std::size_t index, int status) {
    std::lock_guard lock(log_mutex);
    log[index].status = status;
}

HttpTestServer::HttpTestServer() : HttpTestServer("127.0.0.1") {}

HttpTestServer::HttpTestServer(const std::string& listen_address) : impl_(std::make_unique<Impl>(listen_address)) {
    impl_->acceptor = std::jthread([impl = impl_.get()] { impl->accept_loop(); });
}

// Closing the pause gate wakes held responses; the acceptor is joined before the list is cleared
// because only it touches that list while running.
HttpTestServer::~HttpTestServer() {
    impl_->stop.raise();
    impl_->pauses.close();
    impl_->acceptor.join();
    impl_->connection_threads.clear();  // joins: every wait of a connection ends on the stop signal
}

// Connections holding places on the replaced route lose them, since the new state starts empty.
void HttpTestServer::route(const std::string& path, RouteConfig config) {
    std::lock_guard lock(impl_->routes_mutex);
    impl_->routes.insert_or_assign(path, RouteState{.config = std::move(config)});
}

void HttpTestServer::remove_route(const std::string& path) {
    std::lock_guard lock(impl_->routes_mutex);
    impl_->routes.erase(path);
}

// For "/a", 3 hops and "/t": /a → /a/hop1 → /a/hop2 → /t, each with the default 302; 0 hops sets
// no route.
void HttpTestServer::redirect_chain(const std::string& from, unsigned hops, const std::string& target) {
    std::string current = from;
    for (unsigned hop = 1; hop <= hops; ++hop) {
        const std::string next = hop == hops ? target : fmt::format("{}/hop{}", from, hop);
        route(current, RouteConfig{.redirect_to = next});
        current = next;
    }
}

void HttpTestServer::resume_paused() {
    impl_->pauses.resume();
}

std::size_t HttpTestServer::paused_count() const {
    return impl_->pauses.waiting();
}

bool HttpTestServer::wait_for_paused(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->pauses.wait_for_waiting(count, timeout);
}

std::uint16_t HttpTestServer::port() const {
    return impl_->port;
}

// The path is appended as given, so it needs its leading "/".
std::string HttpTestServer::url(std::string_view path, std::string_view host) const {
    return fmt::format("http://{}:{}{}", host, impl_->port, path);
}

std::vector<RequestRecord> HttpTestServer::requests() const {
    std::lock_guard lock(impl_->log_mutex);
    return impl_->log;
}

// Compares against the path without its query, as routes are chosen.
std::vector<RequestRecord> HttpTestServer::requests(std::string_view path) const {
    std::lock_guard lock(impl_->log_mutex);
    std::vector<RequestRecord> matching;
    std::copy_if(impl_->log.begin(), impl_->log.end(), std::back_inserter(matching),
                 [&](const RequestRecord& request) { return request.path == path; });
    return matching;
}

// The predicate is checked under the lock first, so requests logged before the call already count.
bool HttpTestServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->log_mutex);
    return impl_->log_changed.wait_for(lock, timeout, [&] { return impl_->log.size() >= count; });
}

std::uint64_t HttpTestServer::request_count() const {
    std::lock_guard lock(impl_->log_mutex);
    return impl_->log.size();
}

std::uint64_t HttpTestServer::connection_count() const {
    return impl_->connections.load();
}
std::uint64_t HttpTestServer::open_connections() const {
    return impl_->open.load();
}
std::uint64_t HttpTestServer::rejected_count() const {
    return impl_->rejected.load();
}

}  // namespace qvn::test
