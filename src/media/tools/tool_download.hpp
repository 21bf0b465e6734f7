#pragma once
// One tool file fetched into the tools folder: over https only, written to a temporary name of its
// own, checked, and only then renamed over the target, so the target is always whole or absent.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

#include "engine/http/http_client.hpp"
#include "platform/result.hpp"

namespace qvn {

using PercentCallback = std::function<void(std::uint64_t)>;
// Judges the complete temporary file before it replaces the target.
using DownloadCheck = std::function<Result<void>(const std::filesystem::path&)>;

struct ToolFileRequest {
    std::string url;
    std::filesystem::path target;
    unsigned mode = 0644;  // given after the check, before the rename
    DownloadCheck check;   // none: any content
};

// The failure is "HTTP {} for {}", the HTTP client's text or the system's text.
Result<void> download_tool_file(const HttpClient& client, const ToolFileRequest& request,
                                const PercentCallback& on_percent, std::stop_token stop);

// The tools' client: the engine's settings, https only, with the configured certificates.
HttpClient tool_http_client(const HttpClient& engine_client, const std::string& ca_file);

}  // namespace qvn
