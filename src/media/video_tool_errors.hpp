#pragma once
// The video tool's error lines as short sentences for the user, and the failures that need the
// user's browser cookies.

#include <string>
#include <string_view>

#include "engine/job_task.hpp"

namespace qvn {

inline constexpr std::string_view kUnreachableSiteMessage =
    "The site couldn't be reached (it may be blocked on this network).";

std::string describe_video_tool_error(std::string_view error_text);
bool is_sign_in_error(std::string_view error_text);

}  // namespace qvn
