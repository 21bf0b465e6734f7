#pragma once
// The task behind every started download, and the two tasks that act on a download's files once
// its previous job has ended.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"

namespace qvn {

// What the video tool says when the page needs a signed-in browser and no cookies helped.
inline constexpr std::string_view kSignInMessage =
    "This needs you to be signed in, and the automatic options didn't work. Pick the browser "
    "you're signed in with under Settings \u203a Video & Audio \u203a Sign-in cookies (Firefox works "
    "best on Windows).";
static_assert(kSignInMessage.size() == 195, "the video tool's message is compared byte for byte");

// What a video download or probe says when the program has no video support built in.
inline constexpr const char* kMediaUnavailableMessage =
    "Video and audio downloads aren't available in this version.";

// Waits until every task of the given jobs has ended, or the engine's time limit has passed.
// Returns false when `stop` ended the wait.
bool wait_for_previous_jobs(Engine& engine, const std::vector<JobShared>& previous,
                            std::stop_token stop);

// Runs the download `id` and writes how it ended, but only while the job is still current.
// The caller counts the task in the job's `live_workers` from its spawn until its end.
void run_download_job(const std::shared_ptr<Engine>& engine, std::vector<JobShared> previous,
                      std::uint64_t id, std::uint64_t generation, JobShared job,
                      std::shared_ptr<RateLimiter> limiter);

void delete_files_when_stopped(Engine& engine, std::optional<JobShared> previous,
                               const std::vector<std::filesystem::path>& paths,
                               std::stop_token stop);

// The window's Restart: after the old job has ended, deletes the part file and starts again.
void restart_when_stopped(const std::shared_ptr<Engine>& engine, TaskRuntime& runtime,
                          std::uint64_t id, std::optional<std::filesystem::path> part_path,
                          std::optional<JobShared> previous, std::stop_token stop);

}  // namespace qvn
