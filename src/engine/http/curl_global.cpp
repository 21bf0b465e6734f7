/*
 * Runs libcurl's global set-up once per process; if it throws, std::call_once lets a later call
 * try again.
 */
#include "engine/http/curl_global.hpp"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace qvn {

void ensure_curl_initialized() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
}

}  // namespace qvn
