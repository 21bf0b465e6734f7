/*
 * Pulls named programs out of a build archive with libarchive, whatever its compression or folder
 * depth. extract_ffmpeg_archive walks every entry and copies each regular file whose last path
 * part is wanted into a hidden staging file in the destination. Only after the whole walk does it
 * check each file, mark it executable and rename it into place. Staging owns the staging files and
 * unlinks whatever was not renamed when it goes out of scope, so an early return leaves no partial
 * programs under their final names.
 */
#include "media/tools/ffmpeg_archive.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "media/tools/executable_check.hpp"
#include "platform/files/durable_file.hpp"
#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

struct ArchiveCloser {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveCloser>;

// archive_error_string returns null when no error text is set.
std::string reader_text(archive* reader) {
    const char* text = archive_error_string(reader);
    return text ? text : "unknown archive error";
}

// A null name, or one ending in '/', gives an empty string.
std::string last_part(const char* name) {
    const std::string whole = name ? name : "";
    const auto slash = whole.rfind('/');
    return slash == std::string::npos ? whole : whole.substr(slash + 1);
}

// Each data block is written at its own offset after an lseek, so blocks that skip ahead leave
// holes instead of being packed together. Partial writes and EINTR are retried until the block is
// fully written.
Result<void> copy_entry(archive* reader, int fd) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int status = archive_read_data_block(reader, &block, &size, &offset);
        if (status == ARCHIVE_EOF) return {};
        // A warning here is a damaged entry, such as a checksum that does not match.
        if (status != ARCHIVE_OK) return fail(reader_text(reader));
        if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return fail(system_error_text(errno));
        const char* data = static_cast<const char*>(block);
        while (size > 0) {
            const ssize_t wrote = ::write(fd, data, size);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                return fail(system_error_text(errno));
            }
            data += wrote;
            size -= static_cast<size_t>(wrote);
        }
    }
}

// The temporary files of one extraction; those not renamed into place are removed.
struct Staging {
    std::map<std::string, std::filesystem::path> files;
    // Unlink errors are ignored. The map holds only names not yet renamed, because the rename loop
    // erases each one.
    ~Staging() {
        for (const auto& [name, path] : files) ::unlink(path.c_str());
    }
};

}  // namespace

Result<void> extract_ffmpeg_archive(const std::filesystem::path& archive_path, const std::filesystem::path& destination,
                                    const std::vector<std::string>& wanted) {
    UniqueFd file(::open(archive_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return fail(system_error_text(errno));

    ArchiveReader reader(archive_read_new());
    archive_read_support_filter_all(reader.get());
    archive_read_support_format_all(reader.get());
    // Reads the descriptor in 64 KiB steps. reader is declared after file, so it is freed before
    // the descriptor is closed.
    if (archive_read_open_fd(reader.get(), file.get(), 64 * 1024) != ARCHIVE_OK) {
        return fail(fmt::format("bad ffmpeg archive: {}", reader_text(reader.get())));
    }

    Staging staging;
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // Warnings are let through; only results below ARCHIVE_WARN, such as ARCHIVE_FAILED and
        // ARCHIVE_FATAL, end the extraction.
        if (status < ARCHIVE_WARN) return fail(fmt::format("bad ffmpeg archive: {}", reader_text(reader.get())));
        // Directories, links and other entry types are skipped, so a link named like a wanted
        // program is never written.
        if (archive_entry_filetype(entry) != AE_IFREG) continue;
        const std::string name = last_part(archive_entry_pathname(entry));
        bool is_wanted = false;
        for (const std::string& w : wanted) is_wanted = is_wanted || w == name;
        if (!is_wanted) continue;

        // The leading dot and the ".extracting" suffix mean a partial file never carries a
        // program's final name.
        const std::filesystem::path staged = destination / ("." + name + ".extracting");
        // O_NOFOLLOW refuses a symlink at the staging path. O_TRUNC lets a later entry of the same
        // name overwrite the earlier one's content.
        UniqueFd out(::open(staged.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!out) return fail(system_error_text(errno));
        // The name is recorded before copying, so a failed copy's partial file is still unlinked.
        staging.files[name] = staged;
        if (auto copied = copy_entry(reader.get(), out.get()); !copied) return fail(copied.error());
        if (::fsync(out.get()) != 0) return fail(system_error_text(errno));
    }

    // The map is keyed by name, so its size counts the distinct wanted names found.
    if (staging.files.size() < wanted.size()) return fail("ffmpeg archive didn't contain the expected files");
    // Every check runs before any rename, so a bad ffprobe also keeps a good ffmpeg out of place.
    for (const std::string& name : wanted) {
        const auto& staged = staging.files[name];
        if (auto checked = check_tool_executable(staged, false); !checked) {
            return fail(fmt::format("{} in the ffmpeg archive: {}", name, checked.error()));
        }
        if (::chmod(staged.c_str(), 0755) != 0) return fail(system_error_text(errno));
    }
    for (const std::string& name : wanted) {
        if (auto renamed = rename_replacing(staging.files[name], destination / name); !renamed) {
            return fail(renamed.error());
        }
        // Once renamed, the file is dropped from Staging so the destructor no longer tries to
        // remove it.
        staging.files.erase(name);
    }
    (void)sync_folder(destination);
    return {};
}

}  // namespace qvn
