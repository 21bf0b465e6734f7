#pragma once
// The Download Complete popup's state. The popup itself (its window shape, body and buttons)
// is drawn by show_finish_popup_frame.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qvn {

struct FinishPopup {
    std::filesystem::path path;
    std::string name;
    std::chrono::steady_clock::time_point shown_at;
    std::uint64_t size = 0;
    std::uint64_t id = 0;
    bool delete_armed = false;
};

}  // namespace qvn
