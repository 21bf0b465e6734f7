#pragma once
// The first request of a fresh download: learns the size, whether ranges work and the server's
// file name. Its response is kept; its body becomes the first segment's data.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/clock.hpp"
#include "engine/download/download_context.hpp"
#include "engine/download/download_error.hpp"
#include "engine/download/response_facts.hpp"
#include "engine/http/http_client.hpp"
#include "platform/result.hpp"

namespace qvn {

struct ProbeOutcome {
    FirstResponse first;
    ResponseFacts facts;
};

struct ProbeRequest {
    const HttpClient& client;
    const std::string& url;
    const HeaderMap& headers;
    std::uint32_t max_retries = 0;
};

// Asks for "bytes=0-"; retryable failures are tried again with back-off up to `max_retries` times.
// A 206 must start at byte 0. A 416 (an empty file refuses every range) is asked again without a
// Range.
Result<ProbeOutcome, DownloadError> probe_download(const ProbeRequest& request, Clock& clock,
                                                   const HttpTiming& timing, std::stop_token cancel);

}  // namespace qvn
