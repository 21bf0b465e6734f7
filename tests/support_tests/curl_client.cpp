/*
 * Runs one request at a time on a single libcurl easy handle that is created with the client and
 * freed with it. fetch resets the handle and sets it from FetchOptions. It collects the body and
 * the last response's headers through two callbacks into a Fetched, then reads the status, new
 * connection count and redirect count back from the handle. curl_easy_reset keeps the handle's
 * live connections, so requests made in a row can share one.
 */
#include "curl_client.hpp"

#include <stdexcept>

#include "support/http_test_request.hpp"

namespace qvn::test {
namespace {

// Returning the full size tells libcurl that every byte was taken; any other value would abort the
// transfer.
std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Keeps the header lines of the last response only (a redirect's headers are dropped when the next
// status line arrives).
std::size_t collect_header(char* data, std::size_t size, std::size_t count, void* target) {
    auto& headers = *static_cast<std::vector<Header>*>(target);
    std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        headers.clear();
        return size * count;
    }
    while (line.ends_with('\n') || line.ends_with('\r')) line.remove_suffix(1);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (value.starts_with(' ')) value.remove_prefix(1);
        headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

}  // namespace

std::optional<std::string> Fetched::header(std::string_view name) const {
    return find_header(headers, name);
}

CurlClient::CurlClient() : easy_(curl_easy_init()) {
    if (easy_ == nullptr) throw std::runtime_error("curl_easy_init failed");
}

CurlClient::~CurlClient() {
    curl_easy_cleanup(easy_);
}

Fetched CurlClient::fetch(const std::string& url, const FetchOptions& options) {
    Fetched fetched;
    curl_slist* header_list = nullptr;
    for (const auto& line : options.headers) header_list = curl_slist_append(header_list, line.c_str());

    curl_easy_reset(easy_);
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy keeps libcurl from taking proxy settings from the environment, so requests go
    // straight to the given URL.
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, collect_body);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &fetched.body);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, collect_header);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &fetched.headers);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, header_list);
    // The default of 10'000 ms limits the whole transfer, every redirect included.
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    if (!options.range.empty()) curl_easy_setopt(easy_, CURLOPT_RANGE, options.range.c_str());
    if (options.head) curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    if (options.post) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, options.post->data());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.post->size()));
        // Waits for the server's 100 Continue instead of sending the body after a second anyway.
        curl_easy_setopt(easy_, CURLOPT_EXPECT_100_TIMEOUT_MS, 60'000L);
    }
    if (options.follow_redirects) {
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, options.max_redirects);
    }

    fetched.result = curl_easy_perform(easy_);
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &fetched.status);
    curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &fetched.new_connections);
    curl_easy_getinfo(easy_, CURLINFO_REDIRECT_COUNT, &fetched.redirects);
    // Freed only after the transfer, since libcurl uses the list during perform.
    curl_slist_free_all(header_list);
    return fetched;
}

}  // namespace qvn::test
