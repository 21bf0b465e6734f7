/*
 * Fetches one tool file over HTTP into a temporary file beside the target, then installs it by
 * rename. download_tool_file checks the status, streams body chunks to disk while reporting
 * percent, and compares the length with Content-Length. It then syncs, runs the request's check,
 * sets the mode and renames. TemporaryFile unlinks the temporary on every return before keep() is
 * called. tool_http_client derives the client from the engine's own settings.
 */
#include "media/tools/tool_download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/http/status_text.hpp"
#include "platform/files/durable_file.hpp"
#include "platform/system_error.hpp"
#include "platform/unique_fd.hpp"

namespace qvn {
namespace {

// Prefers the error's own text and falls back to its description when the text is empty.
std::string http_error_text(const HttpError& error) { return error.text.empty() ? error.description : error.text; }

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
public:
    // mkostemp replaces the six X's with a unique suffix and creates the file exclusively, so two
    // runs never share a temporary. The file starts as owner-only, which is why request.mode is
    // applied later.
    static Result<TemporaryFile> create_beside(const std::filesystem::path& pattern_base) {
        std::string pattern = pattern_base.string() + ".XXXXXX";
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return fail(system_error_text(errno));
        return TemporaryFile(UniqueFd(fd), pattern);
    }
    TemporaryFile(TemporaryFile&&) noexcept = default;
    TemporaryFile& operator=(TemporaryFile&&) noexcept = default;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }
    void close() { fd_.reset(); }
    // Clearing the path disarms the destructor once the rename has moved the file.
    void keep() { path_.clear(); }

private:
    TemporaryFile(UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}
    UniqueFd fd_;
    std::filesystem::path path_;
};

// Retries EINTR and partial writes until every byte is written.
Result<void> write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t wrote = ::write(fd, data.data(), data.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return fail(system_error_text(errno));
        }
        data.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
}

}  // namespace

HttpClient tool_http_client(const HttpClient& engine_client, const std::string& ca_file) {
    // Copying the engine's options carries its timing settings over, including the chunk timeout
    // used while reading the body.
    HttpClientOptions options = engine_client.options();
    options.https_only = true;
    options.ca_file = ca_file;
    return HttpClient(std::move(options));
}

Result<void> download_tool_file(const HttpClient& client, const ToolFileRequest& request,
                                const PercentCallback& on_percent, std::stop_token stop) {
    HttpConnection connection = client.connect();
    auto response = connection.get(HttpRequest{request.url, {}, std::nullopt}, stop);
    if (!response) return fail(http_error_text(response.error()));
    // Only a 2xx status counts as success.
    if (response->status() < 200 || response->status() > 299) {
        return fail(fmt::format("HTTP {} for {}", status_text(response->status()), request.url));
    }
    const std::optional<std::uint64_t> declared = response->content_length();

    // For target "tools/x" the temporary is "tools/x.download" plus six unique characters, in the
    // same folder so the rename stays within one file system.
    auto temporary = TemporaryFile::create_beside(
        request.target.parent_path() / (request.target.filename().string() + ".download"));
    if (!temporary) return fail(temporary.error());

    std::uint64_t written = 0;
    for (bool more = true; more;) {
        BodyChunk chunk = response->next_chunk(client.options().timing.chunk_timeout, stop);
        switch (chunk.kind) {
            case BodyChunk::Kind::Data: {
                if (auto wrote = write_all(temporary->fd(), chunk.data); !wrote) return fail(wrote.error());
                written += chunk.data.size();
                // Example: with 2000 bytes declared and 500 written, on_percent gets 25. max(...,
                // 1) keeps a declared 0 from dividing by zero, and without Content-Length no
                // percent is reported.
                if (declared && on_percent) on_percent(written * 100 / std::max<std::uint64_t>(*declared, 1));
                break;
            }
            case BodyChunk::Kind::End:
                more = false;
                break;
            case BodyChunk::Kind::TimedOut:
                return fail("operation timed out");
            case BodyChunk::Kind::Failed:
                return fail(http_error_text(chunk.error));
            case BodyChunk::Kind::Cancelled:
                return fail("cancelled");
        }
    }
    // The length is compared only when declared; without Content-Length any length is accepted.
    if (declared && written != *declared) {
        return fail(fmt::format("the download ended after {} of {} bytes", written, *declared));
    }
    // Data reaches the disk before the check and rename, so the renamed file is never empty after
    // a crash.
    if (::fsync(temporary->fd()) != 0) return fail(system_error_text(errno));
    if (request.check) {
        if (auto checked = request.check(temporary->path()); !checked) return fail(checked.error());
    }
    // fchmod needs the descriptor, so it comes before close.
    if (::fchmod(temporary->fd(), request.mode) != 0) return fail(system_error_text(errno));
    temporary->close();
    // If the rename fails, the destructor still unlinks the temporary.
    if (auto renamed = rename_replacing(temporary->path(), request.target); !renamed) return fail(renamed.error());
    temporary->keep();
    (void)sync_folder(request.target.parent_path());
    return {};
}

}  // namespace qvn
