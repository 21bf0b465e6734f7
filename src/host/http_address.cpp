/*
 * Checks only for a lower-case http or https scheme prefix.
 */
#include "host/http_address.hpp"

namespace qvn {

bool is_http_address(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

}  // namespace qvn
