#pragma once
// The desktop's folder picker: zenity, else kdialog, run to its end on the calling thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace qvn {

// Why a picker did not open when neither tool is installed.
inline constexpr std::string_view kNoFolderPicker = "Couldn't open a folder picker: install zenity or kdialog";

// A picker's answer: the chosen folder, nothing when cancelled, or why no picker opened.
using FolderPick = Result<std::optional<std::filesystem::path>>;

struct FolderPickerRequest {
    std::filesystem::path start;  // empty: the tool's own choice
    std::string title;            // empty: the tool's own title
};

// The chosen folder (absolute), or nothing when the user cancelled. Fails with kNoFolderPicker
// when neither tool is on `path_variable`, or with "Couldn't open a folder picker: " and the
// system's text when the tool cannot be started.
FolderPick run_folder_picker(const FolderPickerRequest& request, std::string_view path_variable);
// The same on the process's PATH.
FolderPick run_folder_picker(const FolderPickerRequest& request);

}  // namespace qvn
