#pragma once
// How the local HTTP test server answers one path, and the log entry of every request it received.
//
// A route is a plain struct: set the fields a test needs and leave the rest at their defaults, which
// serve `size` bytes of generated content with 200, or 206 for a Range request, over keep-alive.
//
//   RouteConfig file;
//   file.size = 3'000'000;
//   file.throttle = {.bytes_per_second = 100'000, .applies_to = {.range_start = 1'500'000}};
//   file.drop = Drop{.after_body_bytes = 1000, .applies_to = {.first_requests = 1}};
//   file.pause = Pause{.after_body_bytes = 4096, .applies_to = {.first_connections = 1}};
//   server.route("/file", file);
//
// Counting: the requests and the connections of a route are numbered from 1 in arrival order, since
// the route was last set with HttpTestServer::route. A `RequestFilter` picks requests by those numbers.

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvn::test {

using Header = std::pair<std::string, std::string>;

inline constexpr std::uint64_t kAllOfThem = std::numeric_limits<std::uint64_t>::max();

// Chooses the requests a behaviour applies to. Every condition must hold; the default matches every
// request of the route.
struct RequestFilter {
    std::uint64_t first_connections = kAllOfThem;  // only on the route's first K connections
    std::uint64_t first_requests = kAllOfThem;     // only for the route's first K requests
    std::optional<std::uint64_t> range_start{};    // only for requests whose Range starts at this byte
};

// Sends the body at most this fast (0: as fast as the socket takes it), paced per response, in pieces
// of about a fiftieth of a second.
struct Throttle {
    std::uint64_t bytes_per_second = 0;
    RequestFilter applies_to{};
};

// Closes the connection after this many body bytes (the headers are always sent whole).
struct Drop {
    std::uint64_t after_body_bytes = 0;
    RequestFilter applies_to{};
};

// Sends this many body bytes, then holds the response and its connection until
// HttpTestServer::resume_paused (or the server's end). A pause never resumed is a server that stops
// sending mid-body.
struct Pause {
    std::uint64_t after_body_bytes = 0;
    RequestFilter applies_to{};
};

// Waits before the response headers; `forever` never answers (the connection stays open until the
// client hangs up or the server ends).
struct Delay {
    std::chrono::milliseconds before_headers{0};
    bool forever = false;
    RequestFilter applies_to{};
};

// Answers the chosen requests with another status and body, e.g. 500 for the first two requests.
struct StatusOverride {
    int status = 500;
    std::string body{};
    RequestFilter applies_to{};
};

enum class BodyFraming {
    content_length,  // Content-Length, keep-alive
    chunked,         // Transfer-Encoding: chunked, no Content-Length
    until_close,     // neither: the body ends when the server closes the connection
};

struct RouteConfig {
    // The body: `size` bytes of generated content for `seed` (see expected_bytes), unless `body` is set.
    std::uint64_t size = 0;
    std::uint64_t seed = 1;
    std::optional<std::string> body{};

    // Content that changes: the route's request n (from 0) is served with seed + n * seed_step and
    // size + n * size_step (generated content only).
    std::uint64_t seed_step = 0;
    std::int64_t size_step = 0;

    // 200 serves the content (206 or 416 for a Range request when `ranges`); any other status is sent
    // with the body as it is, Range ignored.
    int status = 200;
    bool ranges = true;  // false: the Range header is ignored and the full body is sent with 200
    BodyFraming framing = BodyFraming::content_length;
    bool close_after_response = false;  // answers with Connection: close and closes

    // Range faults: the answered range starts `range_start_shift` bytes away from the asked start
    // (Content-Range and body agree with each other), and `range_total` replaces the total in
    // Content-Range verbatim (e.g. "*" or a wrong number).
    std::int64_t range_start_shift = 0;
    std::optional<std::string> range_total{};
    // A server that caps its range answers: at most this many bytes per 206 (0: no cap), with a
    // correct, shorter Content-Range.
    std::uint64_t max_range_bytes = 0;
    // `range_last_shift` moves the last byte named in Content-Range (not the body), e.g. past the total.
    std::int64_t range_last_shift = 0;

    // Validators of the served content, which change with it: a strong ETag and a Last-Modified date.
    // A request whose If-Range names another version gets the whole file with 200, unless the server
    // ignores If-Range.
    bool etag = false;
    bool last_modified = false;
    bool ignores_if_range = false;

    // Headers. Content-Disposition is sent verbatim (raw non-UTF-8 bytes too); empty sends none.
    // An extra header replaces the server's own header of that name (e.g. Content-Type), except the
    // framing headers (Content-Length, Transfer-Encoding) and Connection, which are always the server's.
    std::string content_disposition{};
    std::vector<Header> extra_headers{};

    // Redirect: when set, the requests `redirect_applies_to` picks (every one by default) get
    // `redirect_status` with this Location, verbatim (a path, a relative reference or a full address
    // such as HttpTestServer::url("/next", "localhost")).
    std::string redirect_to{};
    int redirect_status = 302;
    std::string redirect_body{};  // the redirect's own body (a Pause can hold it back after the headers)
    RequestFilter redirect_applies_to{};  // the other requests get the content

    // At most this many connections are served at once (0: no limit); a request on a further
    // connection gets 503 and the connection is closed. A served connection keeps its place until it
    // closes.
    std::uint64_t max_connections = 0;

    std::optional<StatusOverride> fail{};
    std::optional<Drop> drop{};
    std::optional<Pause> pause{};
    Throttle throttle{};
    Delay delay{};
};

// One request as the server received it.
struct RequestRecord {
    std::uint64_t connection = 0;  // server-wide connection number, from 1 in accept order
    std::string peer{};            // the client's address, e.g. "127.0.0.1"
    std::string method{};
    std::string target{};           // as sent, with the query
    std::string path{};             // the target without the query
    std::vector<Header> headers{};  // as received: order and case preserved
    std::string body{};
    int status = 0;  // the answered status; 0 while no answer has been sent (delay, never answered)

    // The first header of this name (case-insensitive), if any.
    std::optional<std::string> header(std::string_view name) const;
};

}  // namespace qvn::test
