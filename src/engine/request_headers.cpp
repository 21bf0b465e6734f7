/*
 * Builds the headers for a download's requests from its record: its own user agent or the default,
 * plus referrer and a non-empty cookie string when set.
 */
#include "engine/request_headers.hpp"

#include <algorithm>
#include <string>

namespace qvn {
namespace {

bool acceptable(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes other than tab, and DEL, reject the value, so a header holding CR or LF is
        // left out whole.
        return (byte < 32 && byte != '\t') || byte == 127;
    });
}

void add_if_acceptable(HeaderMap& headers, const char* name, std::string_view value) {
    if (acceptable(value)) headers.emplace_back(name, std::string(value));
}

}  // namespace

HeaderMap build_request_headers(const Download& record, std::string_view default_user_agent) {
    HeaderMap headers;
    add_if_acceptable(headers, "User-Agent", record.user_agent ? std::string_view(*record.user_agent) : default_user_agent);
    headers.emplace_back("Accept-Encoding", "identity");
    headers.emplace_back("Accept", "*/*");
    if (record.referrer) add_if_acceptable(headers, "Referer", *record.referrer);
    if (record.cookies && !record.cookies->empty()) add_if_acceptable(headers, "Cookie", *record.cookies);
    return headers;
}

}  // namespace qvn
