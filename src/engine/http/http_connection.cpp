#include "engine/http/http_connection.hpp"

#include <algorithm>
#include <array>

#include "engine/http/http_client.hpp"
#include "engine/http/transfer.hpp"
#include "engine/http/transfer_home.hpp"
#include "engine/http/url_parts.hpp"

namespace qvn {
namespace {

bool is_followed_redirect(int status) {
    constexpr std::array kFollowed{301, 302, 303, 307, 308};
    return std::find(kFollowed.begin(), kFollowed.end(), status) != kFollowed.end();
}

HttpError build_error(std::string text) {
    return HttpError{HttpErrorKind::Build, std::move(text), "builder error"};
}

// A redirect's body this long or shorter is read to its end, so its connection can carry the next
// request; a longer one, or one of unknown length, is not worth the wait and the connection is
// dropped instead.
constexpr std::uint64_t kDrainedBodyLimit = 64 * 1024;

// Finishes with a redirect's response before the next request goes out on the same handle.
void finish_redirect(Transfer& transfer, Transfer::Deadline deadline, std::stop_token stop) {
    const auto length = exact_content_length(transfer.headers());
    if (!length || *length > kDrainedBodyLimit) return;  // the next begin drops the connection
    for (;;) {
        transfer.take_pending();
        transfer.resume();
        if (transfer.pump(Transfer::Until::Body, deadline, stop) != Transfer::Wait::Ready) return;
    }
}

}  // namespace

HttpConnection::HttpConnection(const HttpClientOptions& options)
    : options_(std::make_unique<HttpClientOptions>(options)), home_(std::make_shared<TransferHome>()) {}

HttpConnection::~HttpConnection() = default;
HttpConnection::HttpConnection(HttpConnection&&) noexcept = default;
HttpConnection& HttpConnection::operator=(HttpConnection&&) noexcept = default;

Result<HttpResponse, HttpError> HttpConnection::get(const HttpRequest& request, std::stop_token stop) {
    auto address = parse_url(request.url);
    if (!address) return fail(build_error("relative URL without a base or invalid URL"));
    if (!is_fetchable_scheme(address->scheme)) return fail(build_error("URL scheme is not allowed"));

    auto transfer = home_->take();
    if (!transfer) transfer = std::make_unique<Transfer>();
    // Hands the transfer back for the next request however this call ends.
    auto park = [&] {
        transfer->detach();
        home_->give_back(std::move(transfer));
    };

    const auto deadline = std::chrono::steady_clock::now() +
                          request.response_timeout.value_or(options_->timing.response_timeout);
    HeaderMap headers = request.headers;
    std::uint32_t redirects = 0;
    for (;;) {
        if (auto begun = transfer->begin(address->url, headers, *options_); !begun) {
            park();
            return fail(begun.error());
        }
        switch (transfer->pump(Transfer::Until::Headers, deadline, stop)) {
            case Transfer::Wait::Ready:
                break;
            case Transfer::Wait::Finished: {
                HttpError error = transfer->succeeded() ? HttpError{HttpErrorKind::Other,
                                                                    "empty reply from server", "empty reply"}
                                                        : transfer->error();
                park();
                return fail(std::move(error));
            }
            case Transfer::Wait::TimedOut:
                park();
                return fail(HttpError{HttpErrorKind::NoResponse, {}, "no response headers in time"});
            case Transfer::Wait::Cancelled:
                park();
                return fail(HttpError{HttpErrorKind::Cancelled, {}, "cancelled"});
        }

        // The target is the response's own Location, resolved against the address that answered;
        // it is known as soon as the headers are, whenever the body arrives.
        // A redirect without a target that can be read is the final answer.
        const auto location =
            is_followed_redirect(transfer->status()) ? find_header(transfer->headers(), "Location") : std::nullopt;
        auto next = location ? resolve_url(address->url, *location) : std::nullopt;
        if (!next) return HttpResponse(std::move(transfer), home_, address->url);

        if (++redirects > options_->max_redirects) {
            park();
            return fail(HttpError{HttpErrorKind::RedirectLimit, "too many redirects", "too many redirects"});
        }
        if (!is_fetchable_scheme(next->scheme)) {
            park();
            return fail(build_error("redirect to a URL scheme that is not allowed"));
        }
        finish_redirect(*transfer, deadline, stop);
        // A cookie belongs to the host it was given for.
        if (!same_host_and_port(*address, *next)) erase_header(headers, "Cookie");
        address = std::move(next);
    }
}

}  // namespace qvn
