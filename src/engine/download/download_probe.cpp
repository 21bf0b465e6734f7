/*
 * Sends the first request of a fresh download on one connection and turns a good answer into the
 * kept response plus the facts read from its headers. A failure marked retryable is tried again on
 * the same connection after a back-off delay. A cancel before an attempt or during a wait ends
 * with the cancelled error.
 */
#include "engine/download/download_probe.hpp"

#include "engine/download/range_request.hpp"
#include "engine/download/response_checks.hpp"

namespace qvn {
namespace {

Result<HttpResponse, DownloadError> ask(HttpConnection& connection, const ProbeRequest& request,
                                        std::stop_token cancel) {
    auto response = send_first_request(connection, request.url, request.headers, kOpenRangeEnd, cancel);
    if (!response) return response;
    // A 206 whose Content-Range does not begin at byte 0 fails here, so its body is never taken as
    // the first segment's data.
    if (response->status() == 206 && !starts_at_zero(*response)) return fail(make_wrong_range_error());
    return response;
}

}  // namespace

Result<ProbeOutcome, DownloadError> probe_download(const ProbeRequest& request, Clock& clock,
                                                   const HttpTiming& timing, std::stop_token cancel) {
    HttpConnection connection = request.client.connect();
    for (std::uint32_t attempt = 0;;) {
        if (cancel.stop_requested()) return fail(make_cancelled_error());
        auto response = ask(connection, request, cancel);
        if (response) {
            ResponseFacts facts = read_response_facts(*response);
            return ProbeOutcome{FirstResponse{std::move(connection), std::move(response).value()}, std::move(facts)};
        }
        // attempt counts the retries already made: with max_retries 2 there are at most three
        // requests before the last error is returned.
        if (!response.error().retryable || attempt >= request.max_retries) return fail(std::move(response.error()));
        ++attempt;
        if (!clock.sleep_for(cancel, retry_delay(attempt, timing))) return fail(make_cancelled_error());
    }
}

}  // namespace qvn
