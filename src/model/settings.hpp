#pragma once
// The user's whole configuration, stored as the `settings` object of state.json.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qvn {

inline constexpr const char* kProductName = "Quorvane";
inline constexpr const char* kProductVersion = "0.3.0";

// The daily start and stop time, in local time of day.
struct Schedule {
    bool enabled = false;
    std::uint8_t start_hour = 2;
    std::uint8_t start_minute = 0;
    bool stop_enabled = false;
    std::uint8_t stop_hour = 7;
    std::uint8_t stop_minute = 0;

    bool operator==(const Schedule&) const = default;
};

struct Settings {
    std::filesystem::path download_dir;
    bool category_folders = false;
    std::uint64_t max_concurrent = 3;
    std::uint8_t connections = 8;
    std::uint64_t speed_limit_kib = 0;  // units of 1024 bytes per second; 0 means no limit
    std::uint32_t max_retries = 5;
    bool clipboard_monitor = true;
    bool confirm_browser_downloads = true;
    bool confirm_clipboard_downloads = false;
    bool quick_popup = true;
    bool finish_popup = true;
    bool video_popup = true;
    Schedule schedule;
    bool vibrancy = true;
    std::uint8_t theme = 0;       // ThemeMode as its number
    std::uint8_t dark_style = 0;  // DarkStyle as its number
    std::uint8_t accent = 0;      // AccentColor as its number
    bool reduce_motion = false;
    float ui_scale = 1.0f;
    std::string media_cookies_browser;
    bool bond_networks = false;
    std::vector<std::string> networks;
    std::string user_agent = "Quorvane/0.3.0";

    bool operator==(const Settings&) const = default;
};

}  // namespace qvn
