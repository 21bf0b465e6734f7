/*
 * Works out the program's data folder from the environment and the home folder, with a per-user
 * temporary folder as the last resort, and creates it.
 */
#include "model/data_folder.hpp"

#include <optional>
#include <string>

#include "model/settings.hpp"
#include "platform/env_var.hpp"
#include "platform/files/private_folder.hpp"
#include "platform/files/user_dirs.hpp"

namespace qvn {
namespace {

// An XDG base folder variable counts only when it holds an absolute path.
std::optional<std::filesystem::path> absolute_variable(const char* name) {
    auto value = environment_variable(name);
    // An empty or relative XDG value is ignored, as if unset.
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

}  // namespace

std::filesystem::path resolve_data_folder() {
    // Taken as is, without the absolute-path check the XDG variables get.
    if (auto explicit_folder = environment_variable("QVN_DATA_DIR")) return std::filesystem::path(*explicit_folder);

    std::optional<std::filesystem::path> data_home = absolute_variable("XDG_DATA_HOME");
    if (!data_home) {
        if (auto home = home_folder()) data_home = *home / ".local" / "share";
    }
    // The fallback is used only when neither XDG_DATA_HOME nor a home folder is available.
    if (data_home) return *data_home / kProductName / kProductName / "data";
    return temporary_folder_fallback();
}

std::filesystem::path temporary_folder_fallback() {
    if (auto runtime = absolute_variable("XDG_RUNTIME_DIR")) return *runtime / "quorvane";
    // The effective user id keeps users apart, for example /tmp/quorvane-1000 for user id 1000.
    return std::filesystem::path("/tmp") / ("quorvane-" + std::to_string(effective_user_id()));
}

Result<void> create_data_folder(const std::filesystem::path& data_dir) {
    if (auto created = create_private_folders(data_dir); !created) return created;
    // The fallback is recomputed and compared as a path, so the ownership check also applies when
    // QVN_DATA_DIR names that same path.
    if (data_dir == temporary_folder_fallback()) return secure_owned_folder(data_dir);
    return {};
}

}  // namespace qvn
