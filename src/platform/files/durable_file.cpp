/*
 * Writes files so that a crash leaves either the old or the new content. replace_file writes the
 * bytes to a temporary file through write_file_synced, renames it over the target, then flushes
 * the folder so that the rename itself reaches the disk. Each failure becomes a message naming the
 * step, the path and the system's error text. write_private_file derives the temporary name from
 * the process id and uses mode 0600.
 */
#include "platform/files/durable_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "platform/files/file_removal.hpp"
#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

// Reads errno when it runs, so it must be called right after the failing call, before anything
// else can change errno.
std::string failure_text(std::string_view what, const std::filesystem::path& path) {
    return fmt::format("{} {}: {}", what, path.string(), system_error_text(errno));
}

}  // namespace

Result<void> write_file_synced(const std::filesystem::path& file, std::string_view content, unsigned mode) {
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                       static_cast<mode_t>(mode)));
    if (!fd) return fail(failure_text("cannot create", file));
    // An existing file keeps its old mode through open(); set ours.
    if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0) return fail(failure_text("cannot protect", file));
    std::size_t written = 0;
    // write may store fewer bytes than asked for; the loop resumes from the count already stored
    // and retries a write that was interrupted by a signal.
    while (written < content.size()) {
        ssize_t put = ::write(fd.get(), content.data() + written, content.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return fail(failure_text("cannot write", file));
        written += static_cast<std::size_t>(put);
    }
    // Without this flush the rename could reach the disk before the data, leaving an empty or
    // partial file after a power cut.
    if (::fsync(fd.get()) != 0) return fail(failure_text("cannot flush", file));
    // release hands the descriptor over so that UniqueFd does not close it a second time, and
    // close's own error is still reported.
    if (::close(fd.release()) != 0) return fail(failure_text("cannot close", file));
    return {};
}

Result<void> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(failure_text("cannot rename", from));
    return {};
}

Result<void> sync_folder(const std::filesystem::path& folder) {
    const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
    UniqueFd fd(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return fail(failure_text("cannot open", target));
    if (::fsync(fd.get()) != 0) return fail(failure_text("cannot flush", target));
    return {};
}

Result<void> replace_file(const std::filesystem::path& file, const std::filesystem::path& temporary,
                          std::string_view content, unsigned mode) {
    Result<void> replaced = write_file_synced(temporary, content, mode);
    // The rename runs only after a fully written and flushed temporary, so `file` is never
    // replaced by a part.
    if (replaced) replaced = rename_replacing(temporary, file);
    if (!replaced) {
        (void)remove_file(temporary);
        return replaced;
    }
    // The rename is done; a failed folder flush only weakens durability across a power cut.
    (void)sync_folder(file.parent_path());
    return {};
}

Result<void> write_private_file(const std::filesystem::path& file, std::string_view content) {
    std::filesystem::path temporary = file;
    // For example, /a/key written by process 4242 uses /a/key.4242.tmp, which lies in the same
    // folder as replace_file requires.
    temporary += fmt::format(".{}.tmp", ::getpid());
    return replace_file(file, temporary, content, 0600);
}

}  // namespace qvn
