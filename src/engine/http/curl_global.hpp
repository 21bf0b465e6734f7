#pragma once
// libcurl's process-wide set-up, done once before the first handle, from any thread.

namespace qvn {

void ensure_curl_initialized();

}  // namespace qvn
