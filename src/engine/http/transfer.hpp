#pragma once
// One libcurl easy handle inside its own multi handle: one connection, driven by the calling thread
// with waits that end at a deadline or when the caller's stop token fires. Not thread-safe; it may
// move between threads while nobody uses it.

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/http/header_map.hpp"
#include "engine/http/http_error.hpp"
#include "platform/network/bound_socket.hpp"
#include "platform/result.hpp"

namespace qvn {

struct HttpClientOptions;

class Transfer {
public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Wait { Ready, Finished, TimedOut, Cancelled };
    enum class Until { Headers, Body };

    Transfer();
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Starts a GET; an earlier transfer on this handle is dropped. Fails when the request cannot be
    // built (bad header text).
    Result<void, HttpError> begin(const std::string& url, const HeaderMap& headers,
                                  const HttpClientOptions& options);
    // Drives the transfer until the response headers are in (Until::Headers) or body bytes are
    // waiting (Until::Body), the transfer ended, the deadline passed or `stop` fired.
    Wait pump(Until until, Deadline deadline, std::stop_token stop);
    // Lets a paused transfer go on once the waiting bytes were taken.
    void resume();
    // Leaves the multi handle; an unfinished response closes its connection.
    void detach();

    int status() const { return status_; }
    const HeaderMap& headers() const { return headers_; }
    std::string take_pending();
    bool has_pending() const { return !pending_.empty(); }
    bool succeeded() const { return done_ && result_ == CURLE_OK; }
    HttpError error() const;

private:
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    static curl_socket_t on_open_socket(void* self, curlsocktype purpose, curl_sockaddr* address);
    void collect_finished();

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* header_list_ = nullptr;
    bool attached_ = false;
    SocketBinding binding_;
    char error_buffer_[CURL_ERROR_SIZE] = {};

    int status_ = 0;
    HeaderMap headers_;
    bool headers_done_ = false;
    std::string pending_;
    bool paused_ = false;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
};

}  // namespace qvn
