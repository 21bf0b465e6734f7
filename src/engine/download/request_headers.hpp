#pragma once
// The request headers of a download.

#include <string_view>

#include "engine/http/header_map.hpp"
#include "model/download.hpp"

namespace qvn {

// User-Agent (the record's own, even an empty one, else `default_user_agent`), Accept-Encoding
// identity, Accept */*, Referer (when the record has one, also an empty one) and Cookie (when not
// empty), in this order. A value holding a control character other than tab is left out.
HeaderMap build_request_headers(const Download& record, std::string_view default_user_agent);

}  // namespace qvn
