#pragma once
// Telling, from a link alone, whether it is a page of a known video or social site, so that it is
// fetched as a video or audio download rather than as a plain file.

#include <string_view>

namespace qvn {

// True when `link` parses as an absolute URL whose host (without leading "www." and then "m."
// prefixes) is a known site or one of its sub-domains, unless the link names a file with a known
// download extension. Pure; any thread may call it.
bool is_video_page_url(std::string_view link);

}  // namespace qvn
