/*
 * Finds the user's home folder from HOME or the password database, and reports the current folder
 * and the effective user id.
 */
#include "platform/files/user_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "platform/env_var.hpp"

namespace qvn {

std::optional<std::filesystem::path> home_folder() {
    if (auto home = environment_variable("HOME"); home && !home->empty()) return std::filesystem::path(*home);

    // sysconf returns -1 when the system sets no limit; the buffer then has 16384 bytes.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A zero return with a null `found` means the user has no entry, and an empty home folder is
    // treated the same way.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> current_folder() {
    std::error_code error;
    auto folder = std::filesystem::current_path(error);
    if (error) return std::nullopt;
    return folder;
}

std::uint32_t effective_user_id() { return static_cast<std::uint32_t>(::geteuid()); }

}  // namespace qvn
