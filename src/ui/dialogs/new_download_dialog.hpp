#pragma once
// The New Download window's state while it is open.

#include <chrono>
#include <optional>
#include <string>

namespace qvn {

struct NewDownloadDialog {
    std::string link_text;
    std::string file_name_text;
    std::string folder_text;
    std::string source = "manual";
    std::optional<std::chrono::steady_clock::time_point> link_edited_at;
};

}  // namespace qvn
