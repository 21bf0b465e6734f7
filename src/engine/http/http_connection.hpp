#pragma once
// One connection to a server, kept by its user across requests so that they reuse it. Each request
// is a GET with the given headers; redirects are followed here so that a Cookie never reaches
// another host than the one it was given for.

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/http/header_map.hpp"
#include "engine/http/http_error.hpp"
#include "engine/http/http_response.hpp"
#include "platform/result.hpp"

namespace qvn {

struct HttpClientOptions;
struct TransferHome;

struct HttpRequest {
    std::string url;
    HeaderMap headers;
    // Longest wait from sending to the response headers; the client's `response_timeout` when unset.
    std::optional<std::chrono::milliseconds> response_timeout;
};

class HttpConnection {
public:
    explicit HttpConnection(const HttpClientOptions& options);
    ~HttpConnection();
    HttpConnection(HttpConnection&&) noexcept;
    HttpConnection& operator=(HttpConnection&&) noexcept;

    // Sends the request and waits for the final response's headers. Errors: Build (bad address,
    // scheme other than http and https, also as a redirect target, bad header), Connect, Timeout
    // (also when no headers arrived in time), RedirectLimit, Cancelled (when `stop` fired), Other.
    Result<HttpResponse, HttpError> get(const HttpRequest& request, std::stop_token stop = {});

    const HttpClientOptions& options() const { return *options_; }

private:
    std::unique_ptr<HttpClientOptions> options_;
    std::shared_ptr<TransferHome> home_;
};

}  // namespace qvn
