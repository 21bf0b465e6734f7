#pragma once
// A file written at absolute offsets, without a shared file position, so that several threads can
// store their own ranges at once. Closed when the object goes.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/result.hpp"

namespace qvn {

class PositionalFile {
public:
    enum class Mode {
        CreateTruncate,  // created when missing, emptied when present
        ExistingOnly,    // must exist; kept as it is
    };

    static Result<PositionalFile, std::error_code> open(const std::filesystem::path& path, Mode mode);

    PositionalFile() = default;
    ~PositionalFile();
    PositionalFile(PositionalFile&& other) noexcept;
    PositionalFile& operator=(PositionalFile&& other) noexcept;
    PositionalFile(const PositionalFile&) = delete;
    PositionalFile& operator=(const PositionalFile&) = delete;

    bool is_open() const { return fd_ >= 0; }

    // One write at `offset`; it may store fewer bytes than given. Returns the count stored.
    Result<std::size_t, std::error_code> write_at(std::string_view data, std::uint64_t offset) const;
    Result<std::uint64_t, std::error_code> length() const;
    std::error_code set_length(std::uint64_t length) const;
    // Asks the system to start writing a range to the disk without waiting for it, so the data is
    // mostly there when the final flush comes. Failures are left to that flush.
    void start_writeback(std::uint64_t offset, std::uint64_t length) const;
    // Forces the written data to the disk.
    std::error_code sync_data() const;
    void close();

private:
    explicit PositionalFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Renames `from` to `to` unless `to` exists; an existing `to` gives errc::file_exists.
std::error_code rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder and every missing parent.
std::error_code create_folders(const std::filesystem::path& folder);

}  // namespace qvn
