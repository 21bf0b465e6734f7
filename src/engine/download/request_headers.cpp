/*
 * Assembles a download's request headers from its record, leaving out any value that
 * is_sendable_header_value rejects instead of failing.
 */
#include "engine/download/request_headers.hpp"

#include <string>

namespace qvn {
namespace {

void add_if_acceptable(HeaderMap& headers, const char* name, std::string_view value) {
    if (is_sendable_header_value(value)) headers.emplace_back(name, std::string(value));
}

}  // namespace

HeaderMap build_request_headers(const Download& record, std::string_view default_user_agent) {
    HeaderMap headers;
    add_if_acceptable(headers, "User-Agent",
                      record.user_agent ? std::string_view(*record.user_agent) : default_user_agent);
    // Identity asks for the body without content coding, so its bytes are the file's own bytes,
    // which ranges and lengths count.
    headers.emplace_back("Accept-Encoding", "identity");
    headers.emplace_back("Accept", "*/*");
    if (record.referrer) add_if_acceptable(headers, "Referer", *record.referrer);
    if (record.cookies && !record.cookies->empty()) add_if_acceptable(headers, "Cookie", *record.cookies);
    return headers;
}

}  // namespace qvn
