#pragma once
// What the first response of a download or a link check tells about the file.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/http/http_response.hpp"

namespace qvn {

struct ResponseFacts {
    std::optional<std::uint64_t> size;  // from Content-Range of a 206, else the exact Content-Length
    bool resumable = false;             // a 206 with a known total
    std::optional<std::string> server_name;  // from Content-Disposition, sanitized; never empty
    std::string url_name;                    // from the address that answered
    std::optional<std::string> validator;    // see response_validator
};

ResponseFacts read_response_facts(const HttpResponse& response);

// What identifies the version of the file a response carries: its strong ETag (quotes included),
// else its Last-Modified date; nothing when it has neither. A weak ETag cannot vouch for bytes.
std::optional<std::string> response_validator(const HeaderMap& headers);

}  // namespace qvn
