/*
 * Builds a chain of folders one component at a time with mode 0700. It can also check a folder's
 * type and owner before removing the access of group and others.
 */
#include "platform/files/private_folder.hpp"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "platform/system_error.hpp"

namespace qvn {

Result<void> create_private_folders(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::filesystem::path partial;
    // For /a/b the loop creates /a and then /a/b; the root "/" is skipped, and an existing
    // component (EEXIST) is accepted unchanged.
    for (const auto& part : folder) {
        partial /= part;
        if (part == "/" || part.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) continue;
        return fail(fmt::format("cannot create {}: {}", partial.string(), system_error_text(errno)));
    }
    struct stat info {};
    // mkdir also reports EEXIST for a non-folder, so this final stat confirms that the whole path
    // really is a folder.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return fail(fmt::format("{} is not a folder", folder.string()));
    }
    return {};
}

Result<void> secure_owned_folder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return fail(fmt::format("cannot inspect {}: {}", folder.string(), system_error_text(errno)));
    }
    if (!S_ISDIR(info.st_mode)) return fail(fmt::format("{} is not a folder", folder.string()));
    if (info.st_uid != ::geteuid()) return fail(fmt::format("{} belongs to another user", folder.string()));
    // chmod runs only when group or others hold some bit, so a folder already at 0700 or 0500 is
    // left untouched.
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return fail(fmt::format("cannot protect {}: {}", folder.string(), system_error_text(errno)));
    }
    return {};
}

}  // namespace qvn
