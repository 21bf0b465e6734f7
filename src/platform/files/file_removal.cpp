/*
 * Reads the size and modification time of a file's own entry and removes single files, refusing
 * anything but a regular file and never following a symbolic link. remove_regular_file_if inspects
 * and unlinks through one open handle of the parent folder, so the entry judged by `accept` is
 * looked up and removed in the same folder.
 */
#include "platform/files/file_removal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

FileFacts facts_of(const struct stat& entry) {
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(entry.st_size);
    // The seconds and nanoseconds of st_mtim are added and then converted to the system clock's
    // own tick.
    facts.modified = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(entry.st_mtim.tv_sec) + std::chrono::nanoseconds(entry.st_mtim.tv_nsec)));
    return facts;
}

}  // namespace

std::optional<FileFacts> regular_file_facts(const std::filesystem::path& file) {
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) return std::nullopt;
    return facts_of(entry);
}

std::error_code remove_file(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0) return {};
    return std::error_code(errno, std::generic_category());
}

GuardedRemoval remove_regular_file_if(const std::filesystem::path& file,
                                      const std::function<bool(const FileFacts&)>& accept) {
    const std::filesystem::path name = file.filename();
    // A path ending in ".", ".." or a trailing slash names no entry of its own that could be
    // removed.
    if (name.empty() || name == "." || name == "..") return GuardedRemoval::Refused;
    // A bare name such as "log.txt" has no parent path, so the current folder is opened instead.
    const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    UniqueFd folder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return GuardedRemoval::Failed;
    struct stat entry {};
    // Failed rather than Refused: the entry could not be read at all, for example because it does
    // not exist.
    if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return GuardedRemoval::Failed;
    if (!S_ISREG(entry.st_mode)) return GuardedRemoval::Refused;
    if (!accept(facts_of(entry))) return GuardedRemoval::Refused;
    // The same folder handle: a folder swapped in between cannot redirect the removal.
    if (::unlinkat(folder.get(), name.c_str(), 0) != 0) return GuardedRemoval::Failed;
    return GuardedRemoval::Removed;
}

}  // namespace qvn
