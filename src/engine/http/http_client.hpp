#pragma once
// An HTTP client: the settings its connections share. Cheap to copy; each worker opens its own
// HttpConnection from it and keeps it, so its requests reuse one TCP connection.

#include <cstdint>
#include <string>

#include "engine/http/http_connection.hpp"
#include "engine/http/http_timing.hpp"
#include "platform/network/bound_socket.hpp"

namespace qvn {

enum class HttpVersionPolicy {
    Http1Only,     // range workers: N workers are N TCP connections
    Http2Allowed,  // one-off requests may use HTTP/2 over TLS
};

struct HttpClientOptions {
    HttpTiming timing;
    std::uint32_t max_redirects = 15;
    SocketBinding binding;  // leave through one adapter and address; empty: the system's choice
    HttpVersionPolicy version = HttpVersionPolicy::Http1Only;
    bool https_only = false;  // refuse http, also as a redirect target (tool downloads)
    std::string ca_file;      // trusted certificates; empty: the system's store
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {}) : options_(std::move(options)) {}

    const HttpClientOptions& options() const { return options_; }
    HttpConnection connect() const { return HttpConnection(options_); }

private:
    HttpClientOptions options_;
};

}  // namespace qvn
