#pragma once
// The extension's text files, assembled into the executable by the build.

#include <string_view>

namespace qvn {

std::string_view embedded_manifest_json();
std::string_view embedded_background_js();
std::string_view embedded_popup_html();
std::string_view embedded_popup_js();
std::string_view embedded_content_js();

}  // namespace qvn
