#pragma once
// A small blocking HTTP client over libcurl's easy API for testing the test server. One client is
// one easy handle, so its requests reuse one keep-alive connection where the server allows.

#include <curl/curl.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/http_test_route.hpp"

namespace qvn::test {

struct FetchOptions {
    std::string range{};                 // the Range value without "bytes=", e.g. "0-99"; empty sends none
    std::vector<std::string> headers{};  // raw header lines, e.g. "X-Test: 1"
    std::optional<std::string> post{};   // sends a POST with this body
    bool head = false;
    bool follow_redirects = false;
    long max_redirects = 20;
    std::chrono::milliseconds timeout{10'000};
};

struct Fetched {
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body{};
    std::vector<Header> headers{};  // of the last response, as received
    long new_connections = 0;       // connections opened for this request
    long redirects = 0;

    std::optional<std::string> header(std::string_view name) const;
};

class CurlClient {
public:
    CurlClient();
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    Fetched fetch(const std::string& url, const FetchOptions& options = {});

private:
    CURL* easy_;
};

}  // namespace qvn::test
