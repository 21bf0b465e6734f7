/*
 * Tests one adapter through one connection bound to it, in three steps that share that connection.
 * A connectivity request is timed as the latency, a lookup gives the public address, and a timed
 * download becomes megabits per second. Only an unusable client or a failed connectivity step
 * makes the outcome Failed; the other two steps just leave their field empty.
 */
#include "net/adapter_test.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/download/network_clients.hpp"
#include "engine/http/http_connection.hpp"
#include "engine/http/status_text.hpp"
#include "platform/network/ip_address.hpp"

namespace qvn {
namespace {

using Millis = std::chrono::milliseconds;

// A lookup answer longer than this is no address; reading stops there.
constexpr std::size_t kLookupBodyCap = 4096;

// Connect errors and missing responses map to the fixed user texts. Any other error shows its own
// text, or its description when that text is empty.
std::string describe_failure(const HttpError& error) {
    if (error.kind == HttpErrorKind::Connect) return kAdapterNoInternet;
    if (error.kind == HttpErrorKind::NoResponse || error.kind == HttpErrorKind::Timeout) return kAdapterTimedOut;
    return error.text.empty() ? error.description : error.text;
}

// Strips the listed ASCII white space from both ends; empty or all-white input gives an empty
// view.
std::string_view trim_white_space(std::string_view text) {
    constexpr std::string_view kWhite = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhite);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kWhite);
    return text.substr(first, last - first + 1);
}

// Step 2: the time of the connectivity request, or the failure's text.
Result<std::uint64_t, std::string> check_connectivity(HttpConnection& connection, const AdapterTestSetup& setup,
                                                      Clock& clock, std::stop_token stop) {
    const auto started = clock.now();
    auto response = connection.get(HttpRequest{setup.endpoints.connectivity, {}, setup.timing.connectivity_limit}, stop);
    const auto arrived = clock.now();
    if (!response) return fail(describe_failure(response.error()));
    const int status = response->status();
    // Only a 2xx status counts as connected; any other status, such as a redirect, fails with its
    // status text.
    if (status < 200 || status > 299) return fail(fmt::format("HTTP {}", status_text(status)));
    // Measured on the setup's clock from just before the request until get returned, truncated to
    // whole milliseconds.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<Millis>(arrived - started).count());
}

// Step 3: the public address, when the lookup answers one in time.
std::optional<std::string> look_up_public_address(HttpConnection& connection, const AdapterTestSetup& setup,
                                                  std::stop_token stop) {
    auto response = connection.get(HttpRequest{setup.endpoints.public_ip, {}, setup.timing.lookup_response}, stop);
    if (!response) return std::nullopt;
    // The body has its own deadline on the steady clock, not the setup's clock, and each chunk
    // wait gets only what is left of it.
    const auto deadline = std::chrono::steady_clock::now() + setup.timing.lookup_body;
    std::string body;
    for (;;) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        if (left <= Millis::zero()) return std::nullopt;
        BodyChunk chunk = response->next_chunk(left, stop);
        if (chunk.kind == BodyChunk::Kind::End) break;
        if (chunk.kind != BodyChunk::Kind::Data) return std::nullopt;
        body += chunk.data;
        // An over-long answer, a chunk that is neither Data nor End, or an expired deadline all
        // give none rather than partial text.
        if (body.size() > kLookupBodyCap) return std::nullopt;
    }
    const std::string_view trimmed = trim_white_space(body);
    // The answer is kept only if it parses as an address; it is returned trimmed but otherwise as
    // the service wrote it.
    if (!IpAddress::parse(trimmed)) return std::nullopt;
    return std::string(trimmed);
}

// Step 4: the speed of a few seconds of download, none when nothing arrived.
std::optional<double> measure_speed(HttpConnection& connection, const AdapterTestSetup& setup, Clock& clock,
                                    std::stop_token stop) {
    auto response = connection.get(HttpRequest{setup.endpoints.speed, {}, setup.timing.speed_response}, stop);
    if (!response) return std::nullopt;
    const auto arrived = clock.now();
    std::uint64_t bytes = 0;
    // The window counts from when the response arrived, so connecting is not timed. Any non-Data
    // chunk ends the window early.
    while (clock.now() - arrived < setup.timing.speed_window) {
        BodyChunk chunk = response->next_chunk(setup.timing.speed_chunk_wait, stop);
        if (chunk.kind != BodyChunk::Kind::Data) break;
        bytes += chunk.data.size();
    }
    if (bytes == 0) return std::nullopt;
    // Divides by the real elapsed time, which can pass the window by up to one chunk wait.
    return megabits_per_second(bytes, std::chrono::duration<double>(clock.now() - arrived).count());
}

}  // namespace

double megabits_per_second(std::uint64_t bytes, double seconds) {
    // The 0.2 s floor keeps a tiny read from giving a huge rate. For example, 1,000,000 bytes in
    // 0.05 s count as 8e6 / 0.2 / 1e6 = 40 Mbit/s, not 160.
    return static_cast<double>(bytes) * 8.0 / std::max(seconds, 0.2) / 1'000'000.0;
}

AdapterTestResult test_network_adapter(const NetworkAdapter& adapter, const AdapterTestSetup& setup,
                                       std::stop_token stop) {
    AdapterTestResult result;
    result.adapter_name = adapter.name;
    // No options means no client can be bound to this adapter, so the test ends at once with
    // kAdapterUnusable.
    const std::optional<HttpClientOptions> options = bound_client_options(setup.shared_options, adapter);
    if (!options) {
        result.outcome = AdapterTestResult::Failed{kAdapterUnusable};
        return result;
    }
    Clock& clock = setup.clock ? *setup.clock : SystemClock::instance();
    HttpConnection connection(*options);
    auto latency = check_connectivity(connection, setup, clock, stop);
    if (!latency) {
        result.outcome = AdapterTestResult::Failed{latency.error()};
        return result;
    }
    AdapterTestResult::Measured measured;
    measured.latency_ms = *latency;
    measured.public_ip = look_up_public_address(connection, setup, stop);
    measured.speed_mbps = measure_speed(connection, setup, clock, stop);
    result.outcome = measured;
    return result;
}

}  // namespace qvn
