/*
 * Turns a download's first response into ResponseFacts: the size and resumability from a 206's
 * Content-Range or else from Content-Length, a sanitized server-given name, a name taken from the
 * final URL, and a version validator.
 */
#include "engine/download/response_facts.hpp"

#include "engine/download/content_headers.hpp"
#include "engine/files/file_names.hpp"

namespace qvn {

ResponseFacts read_response_facts(const HttpResponse& response) {
    ResponseFacts facts;
    if (response.status() == 206) {
        const auto range = parse_content_range(visible_ascii_header(response.headers(), "Content-Range"));
        // A 206 whose Content-Range gives no total leaves the size unknown and the download not
        // resumable.
        if (range && range->total) {
            facts.size = range->total;
            facts.resumable = true;
        }
    } else {
        facts.size = response.content_length();
    }
    if (auto name = parse_content_disposition(visible_ascii_header(response.headers(), "Content-Disposition"))) {
        std::string safe = sanitize_file_name(*name);
        if (!safe.empty()) facts.server_name = std::move(safe);
    }
    facts.url_name = file_name_from_url(response.final_url());
    facts.validator = response_validator(response.headers());
    return facts;
}

std::optional<std::string> response_validator(const HeaderMap& headers) {
    const auto etag = visible_ascii_header(headers, "ETag");
    // The quote checks reject a weak tag such as W/"a1", whose first character is W, so it falls
    // through to Last-Modified.
    if (etag && etag->size() >= 2 && etag->front() == '"' && etag->back() == '"') return etag;
    const auto modified = visible_ascii_header(headers, "Last-Modified");
    if (modified && !modified->empty()) return modified;
    return std::nullopt;
}

}  // namespace qvn
