/*
 * Checks an address before it is added. It builds the request headers a download would use, sends
 * the first request over one new connection within the client's link-check time limit, and reduces
 * the response to a LinkInfo.
 */
#include "engine/new_downloads/link_check.hpp"

#include "engine/download/range_request.hpp"
#include "engine/download/request_headers.hpp"
#include "engine/download/response_facts.hpp"

namespace qvn {
namespace {

LinkInfo failed(const std::string& url, std::string message) {
    LinkInfo info;
    info.url = url;
    info.error = std::move(message);
    return info;
}

LinkInfo describe_response(const std::string& url, const HttpResponse& response) {
    ResponseFacts facts = read_response_facts(response);
    LinkInfo info;
    info.url = url;
    info.size = facts.size;
    info.resumable = facts.resumable;
    // A name given by the server wins over the name taken from the address.
    info.name = facts.server_name ? std::move(*facts.server_name) : std::move(facts.url_name);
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
    // A failed request still returns a LinkInfo, with only url and error set.
    if (!response) return failed(request.url, response.error().message);
    return describe_response(request.url, *response);
}

}  // namespace qvn
