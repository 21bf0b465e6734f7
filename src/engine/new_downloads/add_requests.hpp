#pragma once
// How new downloads enter the list: requests from outside the window are added at once or parked
// for the window, as the request and the settings decide; every download is added by add_download.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "model/add_request.hpp"
#include "model/download.hpp"
#include "model/settings.hpp"

namespace qvn {

// What add_download needs for a new record.
struct DownloadSpec {
    static constexpr std::uint8_t kAutomaticCategory = 255;

    std::optional<MediaSpec> media;
    std::string url;
    std::filesystem::path folder;
    std::optional<std::string> file_name;  // none: the name comes from the address
    std::optional<std::string> referrer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
    bool start = false;
    std::uint8_t category = kAutomaticCategory;  // a Category, or automatic from the file name
    std::uint8_t connections = 8;
};

enum class AddRoute {
    AddNow,
    AskInWindow,       // park the request and bring up the main window
    AskInQuickPopup,   // park the request for the small Download window; the main window stays
};

// Whether a request from `source` ("browser", "clipboard", "manual", ...) is added at once.
AddRoute route_add_request(const AddRequest& request, std::string_view source,
                           const Settings& settings);

// The folder a request's file goes to: the download folder, or its category folder.
std::filesystem::path folder_for_request(const AddRequest& request, const Settings& settings);

// The address's host with every leading "www." removed; empty when the address has none.
std::string host_without_www(std::string_view url);

// "Video from {host}" with the host as host_without_www gives it.
std::string media_download_name(std::string_view url);

// A request added at once is in state.json when this returns, so that what its sender was told
// survives a kill; a parked one lives only in memory until the window adds it.
void submit_add_request(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                        AddRequest request, std::string source);

void add_download(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime, DownloadSpec spec);

}  // namespace qvn
