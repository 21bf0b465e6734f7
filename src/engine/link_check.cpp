/*
 * Checks an address before it is added. It builds the request headers a download would use, sends
 * the first request over one new connection within the client's link-check time limit, and turns
 * the response headers into a LinkInfo. A failed request becomes the error text.
 */
#include "engine/link_check.hpp"

#include "engine/content_headers.hpp"
#include "engine/file_names.hpp"
#include "engine/range_request.hpp"
#include "engine/request_headers.hpp"

namespace qvn {
namespace {

LinkInfo failed(const std::string& url, std::string message) {
    LinkInfo info;
    info.url = url;
    info.error = std::move(message);
    return info;
}

LinkInfo describe_response(const std::string& url, const HttpResponse& response) {
    LinkInfo info;
    info.url = url;
    // Only a 206 reply whose Content-Range has a total sets the size and marks the link resumable;
    // a 206 without a total leaves both unset. Any other status takes the size from
    // Content-Length.
    if (response.status() == 206) {
        const auto range = parse_content_range(visible_ascii_header(response.headers(), "Content-Range"));
        if (range && range->total) {
            info.size = range->total;
            info.resumable = true;
        }
    } else {
        info.size = response.content_length();
    }
    auto server_name =
        parse_content_disposition(visible_ascii_header(response.headers(), "Content-Disposition"));
    // A server name that sanitizes to empty falls back to the name from the final address after
    // redirects.
    std::string name = server_name ? sanitize_file_name(*server_name) : std::string();
    info.name = name.empty() ? file_name_from_url(response.final_url()) : std::move(name);
    return info;
}

}  // namespace

LinkInfo check_link(const HttpClient& client, const LinkCheckRequest& request,
                    std::string_view default_user_agent, std::stop_token stop) {
    Download record;
    record.url = request.url;
    record.referrer = request.referrer;
    record.cookies = request.cookies;
    record.user_agent = request.user_agent;
    const HeaderMap headers = build_request_headers(record, default_user_agent);

    HttpConnection connection = client.connect();
    auto response = send_first_request(connection, request.url, headers, 1, stop,
                                       client.options().timing.link_check_limit);
    if (!response) return failed(request.url, response.error().message);
    return describe_response(request.url, *response);
}

}  // namespace qvn
