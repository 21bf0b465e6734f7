#pragma once
// Identifiers shared with the browser extension.

#include <string_view>

namespace qvn {

// The Firefox add-on identifier of our extension; Firefox passes it to the native-messaging host.
inline constexpr std::string_view firefox_extension_id = "extension@quorvane.download";
static_assert(firefox_extension_id.size() == 27);

// The origin prefix that Chromium-family browsers pass to the native-messaging host.
inline constexpr std::string_view chrome_extension_origin_prefix = "chrome-extension://";

}  // namespace qvn
