/*
 * Installs a copy of an executable. It writes the copy under a temporary name beside the target,
 * syncs it and makes it executable, then renames it over the target, so the target holds either
 * the old file or the whole new one. The folder is synced after the rename. same_file compares two
 * paths by file identity rather than by text.
 */
#include "installer/executable_copy.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/core.h>

#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

Result<void> copy_contents(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        // A read interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(os_error_text(errno));
        // A read of zero bytes is the end of the source, so the copy is complete.
        if (got == 0) return {};
        ssize_t done = 0;
        // write may take fewer bytes than asked, so the rest of the chunk is written until all of
        // it is done.
        while (done < got) {
            const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return fail(os_error_text(errno));
            done += put;
        }
    }
}

Result<void> write_complete_copy(const std::filesystem::path& source, const std::filesystem::path& temporary) {
    UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from) return fail(os_error_text(errno));
    // O_EXCL refuses an existing name and O_NOFOLLOW refuses a symbolic link there. The copy stays
    // 0700 until it is complete.
    UniqueFd to(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700));
    if (!to) return fail(os_error_text(errno));
    if (auto copied = copy_contents(from.get(), to.get()); !copied) return copied;
    if (::fsync(to.get()) != 0) return fail(os_error_text(errno));
    // Made readable and executable for everyone only once it is fully written and synced.
    if (::fchmod(to.get(), 0755) != 0) return fail(os_error_text(errno));
    // close can report delayed write errors, so its result is checked. release() hands over the
    // descriptor so that UniqueFd does not close it again.
    if (::close(to.release()) != 0) return fail(os_error_text(errno));
    return {};
}

}  // namespace

Result<void> install_executable_copy(const std::filesystem::path& source, const std::filesystem::path& target) {
    auto temporary = target;
    // Example: process 4321 installing to .../bin/quorvane writes .../bin/quorvane.new-4321. A
    // leftover of that name is unlinked first so that O_EXCL can succeed.
    temporary += fmt::format(".new-{}", ::getpid());
    ::unlink(temporary.c_str());
    auto written = write_complete_copy(source, temporary);
    // rename replaces the target in one step, because the temporary file sits in the same folder.
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) written = fail(os_error_text(errno));
    if (!written) {
        ::unlink(temporary.c_str());
        return written;
    }
    const UniqueFd folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failed folder sync is ignored, since the copy is already in place.
    if (folder) (void)::fsync(folder.get());
    return {};
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    // An error, such as a path that does not exist, counts as not the same.
    return !error && same;
}

}  // namespace qvn
