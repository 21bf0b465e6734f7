/*
 * Builds and sends the test server's responses. plan_response turns a request and the route's
 * settings for this turn into a PlannedResponse: status, headers, a BodySlice naming fixed or
 * generated bytes, and the faults to inject (delay, silence, pacing, drop, pause). send_response
 * then writes it: an optional wait, the head, the body in pieces read from the slice, an optional
 * stop at the PauseGate and a cut-off for drops. Its result tells the caller whether the
 * connection may serve another request.
 */
#include "support/http_test_response.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>

#include "support/http_test_content.hpp"
#include "support/http_test_request.hpp"

namespace qvn::test {
namespace {

constexpr std::uint64_t kPiece = 64 * 1024;

// A filter picks a turn when its connection and request numbers are within first_connections and
// first_requests and, if range_start is set, the request's range starts exactly there; a suffix
// range has no start and so never matches a set range_start.
bool applies(const RequestFilter& filter, const RouteTurn& turn, const std::optional<RangeRequest>& range) {
    if (turn.connection_number > filter.first_connections) return false;
    if (turn.request_number > filter.first_requests) return false;
    if (filter.range_start) {
        if (!range || range->first != filter.range_start) return false;
    }
    return true;
}

// Moves a range start by a signed shift and clamps it into [0, total - 1]: start 100 with shift
// -150 gives 0, start 900 with shift 500 and total 1000 gives 999. total must be above 0, which
// holds because resolve_range yields nothing for an empty body.
std::uint64_t shifted(std::uint64_t start, std::int64_t shift, std::uint64_t total) {
    const std::int64_t moved = static_cast<std::int64_t>(start) + shift;
    if (moved < 0) return 0;
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(moved), total - 1);
}

// The content of this turn of the route: a fixed body, or generated content whose seed and size move
// with the request number when the route asks for changing content.
BodySlice whole_body(const RouteConfig& config, std::uint64_t request_number) {
    BodySlice body;
    // request_number counts from 1, so the first request uses the base seed and size.
    const std::uint64_t turn = request_number - 1;
    if (config.body) {
        body.fixed = config.body;
        body.length = config.body->size();
        return body;
    }
    // With seed 7, seed_step 2, size 1000 and size_step -300, the third request (turn 2) gets seed
    // 11 and 400 bytes; the fifth would get -200 bytes, clamped to 0.
    body.seed = config.seed + turn * config.seed_step;
    const std::int64_t size =
        static_cast<std::int64_t>(config.size) + static_cast<std::int64_t>(turn) * config.size_step;
    body.length = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
    return body;
}

// Sends `length` bytes of the body from `at`, in chunked framing when asked. Paced to
// `bytes_per_second` from `started`.
bool send_body_bytes(int fd, const StopSignal& stop, const PlannedResponse& response, std::uint64_t at,
                     std::uint64_t length, std::uint64_t piece) {
    std::string buffer;
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t sent = 0;
    while (sent < length) {
        const std::uint64_t n = std::min(piece, length - sent);
        buffer.resize(n);
        // The slice supplies the bytes, so the same loop serves fixed bodies and generated content
        // from any offset.
        response.body.read(at + sent, buffer);
        if (response.framing == BodyFraming::chunked) {
            // Each piece becomes its own chunk: 20 bytes go out as "14\r\n", the bytes, then
            // "\r\n".
            buffer = fmt::format("{:x}\r\n", n) + buffer + "\r\n";
        }
        if (!send_all(fd, buffer, stop)) return false;
        sent += n;
        if (response.bytes_per_second > 0 && sent < length) {
            // Pacing counts from the start of this call: at 1000 bytes a second with 20-byte
            // pieces, pieces are due 20 ms, 40 ms and so on after it; the call after a pause
            // starts its pace anew.
            const auto due =
                started + std::chrono::nanoseconds(sent * 1'000'000'000ULL / response.bytes_per_second);
            if (!idle(fd, due - std::chrono::steady_clock::now(), stop)) return false;
        }
    }
    return true;
}

// The delay, pace, drop and pause of this request, as far as their filters pick it.
void choose_delivery(PlannedResponse& response, const RouteTurn& turn,
                     const std::optional<RangeRequest>& range) {
    const RouteConfig& config = turn.config;
    // A picked delay also copies `forever` into never_answer, so a matching filter can silence the
    // response entirely.
    if (applies(config.delay.applies_to, turn, range)) {
        response.delay = config.delay.before_headers;
        response.never_answer = config.delay.forever;
    }
    if (config.throttle.bytes_per_second > 0 && applies(config.throttle.applies_to, turn, range)) {
        response.bytes_per_second = config.throttle.bytes_per_second;
    }
    if (config.drop && applies(config.drop->applies_to, turn, range)) {
        response.drop_after = config.drop->after_body_bytes;
    }
    if (config.pause && applies(config.pause->applies_to, turn, range)) {
        response.pause_after = config.pause->after_body_bytes;
    }
}

// Turns a 200 with the whole body into 206 with the asked range (moved by the route's range fault),
// or 416 when the range lies beyond the body.
void answer_range(PlannedResponse& response, const RouteConfig& config,
                  const std::optional<RangeRequest>& range) {
    // Without ranges on the route, Range is ignored and no Accept-Ranges header is sent.
    if (!config.ranges) return;
    response.headers.emplace_back("Accept-Ranges", "bytes");
    if (!range) return;
    const std::uint64_t total = response.body.length;
    const auto span = resolve_range(*range, total);
    // An unsatisfiable range gets 416 with an empty body and a Content-Range naming only the
    // total.
    if (!span) {
        response.status = 416;
        response.headers.emplace_back("Content-Range", fmt::format("bytes */{}", total));
        response.body = BodySlice{.fixed = std::string()};
        return;
    }
    const std::uint64_t first = shifted(span->first, config.range_start_shift, total);
    // With total 1000, "bytes=100-199", no shift and max_range_bytes 50, last is min(999, 199) =
    // 199, then min(199, 149) = 149, so 50 bytes go out; range_last_shift and range_total change
    // only what Content-Range names, not the bytes sent.
    std::uint64_t last = std::min(total - 1, first + (span->last - span->first));
    if (config.max_range_bytes > 0) last = std::min(last, first + config.max_range_bytes - 1);
    const std::int64_t named_last = static_cast<std::int64_t>(last) + config.range_last_shift;
    response.status = 206;
    response.headers.emplace_back(
        "Content-Range",
        fmt::format("bytes {}-{}/{}", first, named_last, config.range_total.value_or(std::to_string(total))));
    // The slice now starts at `first`, so BodySlice::read offsets every later read by it.
    response.body.offset = first;
    response.body.length = last - first + 1;
}

// The validators of one version of generated or fixed content.
std::vector<Header> validators_of(const RouteConfig& config, const BodySlice& body) {
    std::vector<Header> headers;
    // The version is a hash of a fixed body or the seed of generated content, so content that
    // changes per turn changes its validators: seed 255 with 16 bytes gives the ETag "ff-10" in
    // quotes, and seed 1500 gives the time 12:02:01 (1500 % 24, 1500 / 24 % 60, 1500 / 1440 % 60).
    const std::uint64_t version = body.fixed ? std::hash<std::string>{}(*body.fixed) : body.seed;
    if (config.etag) headers.emplace_back("ETag", fmt::format("\"{:x}-{:x}\"", version, body.length));
    if (config.last_modified) {
        headers.emplace_back("Last-Modified", fmt::format("Tue, 01 Jan 2030 {:02}:{:02}:{:02} GMT", version % 24,
                                                          version / 24 % 60, version / 1440 % 60));
    }
    return headers;
}

// If-Range names this version when it equals its ETag, or its date when it has no ETag.
bool if_range_holds(const RequestRecord& request, const std::vector<Header>& validators) {
    const auto asked = request.header("If-Range");
    if (!asked || validators.empty()) return true;
    // The first validator is the ETag when etags are on, otherwise Last-Modified, and the text
    // must match exactly; a mismatch makes plan_response send the whole body as 200.
    return *asked == validators.front().second;
}

// Extra headers replace the server's own headers of the same names; several extra headers of one name
// are all sent.
void add_extra_headers(std::vector<Header>& headers, const std::vector<Header>& extras) {
    // Own headers whose name any extra shares are removed case-insensitively before all extras are
    // appended; Content-Length, Transfer-Encoding and Connection are written later by head_text,
    // outside this list.
    std::erase_if(headers, [&](const Header& own) {
        return std::any_of(extras.begin(), extras.end(),
                           [&](const Header& extra) { return equals_ignoring_case(extra.first, own.first); });
    });
    headers.insert(headers.end(), extras.begin(), extras.end());
}

std::string head_text(const PlannedResponse& response) {
    std::string head = fmt::format("HTTP/1.1 {} {}\r\n", response.status, reason_phrase(response.status));
    for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
    // Until-close framing writes neither length header, since the body ends when the connection
    // closes.
    if (response.framing == BodyFraming::content_length) {
        head += fmt::format("Content-Length: {}\r\n", response.body.length);
    } else if (response.framing == BodyFraming::chunked) {
        head += "Transfer-Encoding: chunked\r\n";
    }
    head += response.keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    return head;
}

}  // namespace

void BodySlice::read(std::uint64_t at, std::span<char> out) const {
    if (fixed) {
        // Reads are relative to the slice's offset, which answer_range sets for a 206.
        std::copy_n(fixed->data() + offset + at, out.size(), out.data());
    } else {
        fill_content(seed, offset + at, out);
    }
}

PlannedResponse plain_response(int status, bool keep_alive) {
    PlannedResponse response;
    response.status = status;
    response.keep_alive = keep_alive;
    // A 404, for example, gets the body "Not Found", 9 bytes long.
    response.body.fixed = std::string(reason_phrase(status));
    response.body.length = response.body.fixed->size();
    response.headers.emplace_back("Content-Type", "text/plain");
    return response;
}

PlannedResponse plan_response(const RequestRecord& request, const RouteTurn& turn, bool client_keeps_alive) {
    const RouteConfig& config = turn.config;
    const auto range_header = request.header("Range");
    const std::optional<RangeRequest> range = range_header ? parse_range(*range_header) : std::nullopt;

    PlannedResponse response;
    // A HEAD request still gets the full head, Content-Length included, but send_response skips
    // the body.
    response.send_body = request.method != "HEAD";
    response.framing = config.framing;
    // Until-close framing marks the body's end by closing, so such a response never keeps the
    // connection.
    response.keep_alive =
        client_keeps_alive && !config.close_after_response && config.framing != BodyFraming::until_close;
    choose_delivery(response, turn, range);

    // A picked redirect wins over a picked failure, and only the normal branch gets validators and
    // range handling.
    if (!config.redirect_to.empty() && applies(config.redirect_applies_to, turn, range)) {
        response.status = config.redirect_status;
        response.headers.emplace_back("Location", config.redirect_to);
        response.body.fixed = config.redirect_body;
        response.body.length = config.redirect_body.size();
    } else if (config.fail && applies(config.fail->applies_to, turn, range)) {
        response.status = config.fail->status;
        response.body.fixed = config.fail->body;
        response.body.length = config.fail->body.size();
    } else {
        response.status = config.status;
        response.body = whole_body(config, turn.request_number);
        const std::vector<Header> validators = validators_of(config, response.body);
        response.headers.insert(response.headers.end(), validators.begin(), validators.end());
        const bool send_range = config.ignores_if_range || if_range_holds(request, validators);
        // Only a 200 can become 206 or 416; a mismatched If-Range drops the range unless the route
        // ignores If-Range.
        if (response.status == 200) answer_range(response, config, send_range ? range : std::nullopt);
    }
    // Every response, redirects and failures included, gets this Content-Type before the extras,
    // which may replace it.
    response.headers.emplace_back("Content-Type", "application/octet-stream");
    if (!config.content_disposition.empty()) {
        response.headers.emplace_back("Content-Disposition", config.content_disposition);
    }
    add_extra_headers(response.headers, config.extra_headers);
    return response;
}

bool send_response(int fd, const StopSignal& stop, PauseGate& pauses, const PlannedResponse& response,
                   const std::function<void(int)>& on_headers) {
    // A connection that never gets its answer ends when the client gives up (or the server ends).
    if (response.never_answer) {
        // A silenced connection waits until idle ends, on stop or when the client leaves, and is
        // never kept.
        idle(fd, std::chrono::steady_clock::duration::max(), stop);
        return false;
    }
    if (response.delay.count() > 0 && !idle(fd, response.delay, stop)) return false;
    // on_headers sees the status after any delay, just before the head is written.
    on_headers(response.status);
    if (!send_all(fd, head_text(response), stop)) return false;
    if (!response.send_body) return response.keep_alive;

    // drop_after caps the body bytes that go out; the length header still names the full body.
    const std::uint64_t length = std::min(response.body.length, response.drop_after.value_or(kAllOfThem));
    // A throttled body goes out in small pieces, about 50 a second, so the pace is even.
    const std::uint64_t piece = response.bytes_per_second > 0
                                    ? std::clamp<std::uint64_t>(response.bytes_per_second / 50, 1, kPiece)
                                    : kPiece;
    std::uint64_t sent = 0;
    // With a 1000-byte body, pause_after 200 and drop_after 600, 200 bytes go out, wait() holds
    // until a resume, 400 more follow, and since 600 is below 1000 the call returns false; a pause
    // at or past the cut-off is never taken, and a closed gate ends the response with false.
    if (response.pause_after && *response.pause_after < length) {
        sent = *response.pause_after;
        if (!send_body_bytes(fd, stop, response, 0, sent, piece) || !pauses.wait()) return false;
    }
    if (!send_body_bytes(fd, stop, response, sent, length - sent, piece)) return false;
    if (length < response.body.length) return false;  // dropped: the caller closes the connection
    // The zero-size chunk ends a chunked body.
    if (response.framing == BodyFraming::chunked && !send_all(fd, "0\r\n\r\n", stop)) return false;
    return response.keep_alive;
}

}  // namespace qvn::test
