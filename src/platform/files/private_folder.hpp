#pragma once
// Folders only the current user may enter.

#include <filesystem>

#include "platform/result.hpp"

namespace qvn {

// Creates `folder` and any missing parents, each new one with mode 0700. An existing folder is
// left as it is.
Result<void> create_private_folders(const std::filesystem::path& folder);

// Checks that `folder` is a real folder (not a link) owned by the current user, and takes away any
// access of group and others. Used where the folder sits in a place every user can write to.
Result<void> secure_owned_folder(const std::filesystem::path& folder);

}  // namespace qvn
