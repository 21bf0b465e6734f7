#pragma once
// The answering side of the HTTP test server: from a request and its route to the bytes on the wire.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/http_test_pause.hpp"
#include "support/http_test_route.hpp"
#include "support/http_test_socket.hpp"

namespace qvn::test {

// Where a request stands on its route, fixed when it arrives.
struct RouteTurn {
    RouteConfig config{};                 // the route as it was when the request arrived
    std::uint64_t request_number = 0;     // among the route's requests, from 1
    std::uint64_t connection_number = 0;  // among the route's connections, from 1
};

// The body bytes [offset, offset + length) of a fixed body or of generated content.
struct BodySlice {
    std::optional<std::string> fixed{};
    std::uint64_t seed = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    void read(std::uint64_t at, std::span<char> out) const;  // `at` counts from the slice's start
};

struct PlannedResponse {
    int status = 200;
    std::vector<Header> headers{};  // everything except the framing and Connection headers
    BodySlice body{};
    BodyFraming framing = BodyFraming::content_length;
    bool keep_alive = true;
    bool send_body = true;  // false for HEAD
    std::uint64_t bytes_per_second = 0;
    std::optional<std::uint64_t> drop_after{};
    std::optional<std::uint64_t> pause_after{};
    std::chrono::milliseconds delay{0};
    bool never_answer = false;
};

PlannedResponse plan_response(const RequestRecord& request, const RouteTurn& turn, bool client_keeps_alive);

// A plain answer without a route: 404 for an unknown path, 503 beyond a route's connection limit,
// 400 for a malformed request. It closes the connection unless `keep_alive`.
PlannedResponse plain_response(int status, bool keep_alive);

// Sends the response, paced, paused and cut as planned. `on_headers` runs just before the headers go out,
// with the status. True when the connection may serve another request.
bool send_response(int fd, const StopSignal& stop, PauseGate& pauses, const PlannedResponse& response,
                   const std::function<void(int)>& on_headers);

}  // namespace qvn::test
