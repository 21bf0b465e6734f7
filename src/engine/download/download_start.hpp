#pragma once
// The two ways a download begins: resuming its stored plan in its part file, or a fresh start
// with a probe, a name, a plan and a new part file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/download/download_context.hpp"
#include "engine/download/download_error.hpp"
#include "engine/http/header_map.hpp"
#include "platform/files/positional_file.hpp"
#include "platform/result.hpp"

namespace qvn {

class Engine;

// What a start takes from the record and the settings.
struct DownloadStart {
    HeaderMap headers;
    std::string url;
    std::filesystem::path dir;
    std::uint8_t connections = 0;
    std::uint32_t max_retries = 0;
    bool resume = false;  // a stored plan of a resumable download whose part file exists
};

// The part file open for writing, and what the workers need to know about the file.
struct OpenedDownload {
    PositionalFile file;
    std::optional<std::uint64_t> size;
    std::optional<std::string> validator;
    bool resumable = false;
    std::optional<FirstResponse> first;  // the probe's response on a fresh start
};

Result<DownloadStart, DownloadError> read_download_start(Engine& engine, std::uint64_t id);

// Opens the existing part file, retrying while it is busy. Nothing when the file is too short to
// hold what the plan says was written: the download must start afresh.
Result<std::optional<OpenedDownload>, DownloadError> open_for_resume(Engine& engine, std::uint64_t id,
                                                                     const HttpTiming& timing,
                                                                     std::stop_token cancel);

// Probes, names the file, plans the segments and creates the part file. Only a part file this
// download created itself is deleted first.
Result<OpenedDownload, DownloadError> start_fresh(Engine& engine, std::uint64_t id, const DownloadStart& start,
                                                  const HttpTiming& timing, std::stop_token cancel);

}  // namespace qvn
