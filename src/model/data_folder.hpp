#pragma once
// Where the program keeps its own files: state.json, ipc.port, the video tools.

#include <filesystem>

#include "platform/result.hpp"

namespace qvn {

// $QVN_DATA_DIR exactly as set (even empty or relative); else
// ${XDG_DATA_HOME:-~/.local/share}/Quorvane/Quorvane/data; else the temporary-folder fallback.
// Recomputed on every call; creates nothing.
std::filesystem::path resolve_data_folder();

// ${XDG_RUNTIME_DIR}/quorvane, else /tmp/quorvane-<uid>: a folder of this user only.
std::filesystem::path temporary_folder_fallback();

// Creates the data folder and its missing parents with mode 0700. When the folder is the
// temporary-folder fallback, which sits where other users can create files, it must be a real
// folder owned by this user; its access is then limited to this user.
Result<void> create_data_folder(const std::filesystem::path& data_dir);

}  // namespace qvn
