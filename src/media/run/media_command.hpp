#pragma once
// The yt-dlp command line of a media download, and the pieces the page probe shares.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/download.hpp"

namespace qvn {

// What a run takes from the record and the settings when it starts.
struct MediaRunSnapshot {
    std::string url;
    std::filesystem::path dir;
    std::optional<std::string> referrer;
    std::optional<std::string> user_agent;
    std::uint64_t speed_limit = 0;  // bytes per second, 0 = none
    MediaSpec media;
    std::uint64_t settings_speed_limit_kib = 0;
    std::uint32_t max_retries = 0;
};

// The marker that starts each progress line of a run.
inline constexpr std::string_view kProgressMarker = "QVNPROG ";

std::string build_format_selector(const MediaSpec& spec);
std::vector<std::string> build_cookie_args(const std::string& browser);

// The run's limit in KiB/s: the download's own (bytes >> 10) when set, else the settings'.
std::uint64_t media_speed_limit_kib(const MediaRunSnapshot& run);

// The name part of yt-dlp's output template: the chosen name, made a safe file name, with every
// "%" doubled; else yt-dlp's title and id.
std::string output_template(const std::optional<std::string>& name);

// Every argument after the program. The address comes last, after "--", so it is never an option.
std::vector<std::string> build_download_arguments(const MediaRunSnapshot& run,
                                                  const std::optional<std::filesystem::path>& ffmpeg_folder,
                                                  const std::filesystem::path& path_file,
                                                  const std::string& cookie_browser);

// True for an http or https address: the only ones handed to yt-dlp.
bool is_web_address(std::string_view url);

}  // namespace qvn
