#pragma once
// A local HTTP/1.1 server for tests, on 127.0.0.1 (or a given address) with a port chosen by the system. Each path is
// answered as its RouteConfig says (see http_test_route.hpp); routes can be set and replaced while
// the server runs. Connections are kept alive between requests unless the client or the route closes
// them. Every request is logged. The destructor stops every wait (delays, throttling, "never answer")
// and joins all threads.
//
//   HttpTestServer server;
//   server.route("/file", RouteConfig{.size = 1'000'000});
//   download(server.url("/file"));
//   EXPECT_EQ(server.requests().at(0).header("Range"), "bytes=0-");
//
// Unknown paths get 404. A path's query string is ignored when choosing the route.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/http_test_content.hpp"
#include "support/http_test_route.hpp"

namespace qvn::test {

class HttpTestServer {
public:
    HttpTestServer();
    // Listens on another numeric IPv4 address, e.g. "0.0.0.0" inside a network namespace.
    explicit HttpTestServer(const std::string& listen_address);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Adds or replaces the route of `path` and restarts its request and connection numbering.
    // Requests already being answered finish with the configuration they started with.
    void route(const std::string& path, RouteConfig config);
    void remove_route(const std::string& path);

    // Routes `from` through `hops` redirects (302) to `target`: from -> from/hop1 -> ... -> target.
    void redirect_chain(const std::string& from, unsigned hops, const std::string& target);

    // Lets every response held by a Pause go on; the number of held responses; waiting for them.
    void resume_paused();
    std::size_t paused_count() const;
    bool wait_for_paused(std::size_t count, std::chrono::milliseconds timeout) const;

    std::uint16_t port() const;
    // "http://{host}:{port}{path}"; host "localhost" reaches the same server under another host name.
    std::string url(std::string_view path, std::string_view host = "127.0.0.1") const;

    // A copy of the log of every request so far, in arrival order; or only those of one path.
    std::vector<RequestRecord> requests() const;
    std::vector<RequestRecord> requests(std::string_view path) const;
    // Waits until at least `count` requests have arrived; false when `timeout` passed first.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

    std::uint64_t request_count() const;
    std::uint64_t connection_count() const;  // accepted so far
    std::uint64_t open_connections() const;
    std::uint64_t rejected_count() const;  // 503 answers beyond a route's connection limit

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qvn::test
