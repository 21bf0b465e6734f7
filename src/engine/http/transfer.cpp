/*
 * Drives one libcurl easy handle inside its own multi handle from the calling thread. begin resets
 * and configures the handle for a GET and attaches it. pump runs the multi handle and polls until
 * headers or body bytes are ready, the transfer ends, the deadline passes or the stop token fires.
 * on_header parses header lines into status_ and headers_. on_body puts body bytes into pending_
 * and pauses while an earlier piece is still untaken; take_pending and resume release that pause.
 * error turns libcurl's result and the socket's errno into an HttpError.
 */
#include "engine/http/transfer.hpp"

#include <algorithm>
#include <cerrno>
#include <new>

#include "engine/http/curl_global.hpp"
#include "engine/http/http_client.hpp"
#include "platform/system_error.hpp"

namespace qvn {
namespace {

constexpr long kReceiveBufferSize = 256 * 1024;

// Larger pieces than libcurl's 16 KiB mean fewer wake-ups and limiter payments on fast links.
constexpr long kReceiveBufferBytes = 128 * 1024;

// Allows only visible ASCII, excluding the listed separators; space, control bytes, DEL and bytes
// above 127 are refused.
bool is_token_char(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 32 || byte >= 127) return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

bool valid_header(const std::string& name, const std::string& value) {
    return !name.empty() && std::all_of(name.begin(), name.end(), is_token_char) &&
           is_sendable_header_value(value);
}

// libcurl drops a header given as "Name:"; "Name;" sends it with an empty value.
std::string header_line(const std::string& name, const std::string& value) {
    // ("X-A", "") becomes "X-A;" and ("X-A", "1") becomes "X-A: 1".
    return value.empty() ? name + ";" : name + ": " + value;
}

std::string_view trim_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "HTTP/1.1 206 Partial Content" or "HTTP/2 200": the three-digit code, or 0.
int parse_status_line(std::string_view line) {
    // "HTTP/2 200" has its space at 6 and size 10, so digits 7 to 9 give 200. "HTTP/1.1 20" is too
    // short and gives 0.
    const auto space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) return 0;
    int code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

HttpErrorKind kind_of(CURLcode code, long os_error) {
    // errno is checked first, so a failed connect that reports ETIMEDOUT counts as Timeout rather
    // than Connect.
    if (code == CURLE_OPERATION_TIMEDOUT || os_error == ETIMEDOUT) return HttpErrorKind::Timeout;
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpErrorKind::Connect;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_BAD_FUNCTION_ARGUMENT:
        case CURLE_NOT_BUILT_IN:
            return HttpErrorKind::Build;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpErrorKind::RedirectLimit;
        default:
            return HttpErrorKind::Other;
    }
}

}  // namespace

// If either handle cannot be created, the one that was made is freed before bad_alloc is thrown.
Transfer::Transfer() {
    ensure_curl_initialized();
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    if (multi_ == nullptr || easy_ == nullptr) {
        if (easy_ != nullptr) curl_easy_cleanup(easy_);
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
        throw std::bad_alloc();
    }
}

// Detaches before cleanup because an attached easy handle is still inside the multi handle. The
// header list is freed last because the easy handle points at it.
Transfer::~Transfer() {
    detach();
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
    curl_slist_free_all(header_list_);
}

Result<void, HttpError> Transfer::begin(const std::string& url, const HeaderMap& headers,
                                        const HttpClientOptions& options) {
    // Detaches before freeing the old header list, which the attached handle may still use.
    detach();
    curl_slist_free_all(header_list_);
    header_list_ = nullptr;
    for (const auto& [name, value] : headers) {
        if (!valid_header(name, value)) {
            // The request fails before anything is sent. The list built so far stays in
            // header_list_ and is freed by the next begin or by the destructor.
            return fail(HttpError{HttpErrorKind::Build, "invalid HTTP header " + name, "builder error"});
        }
        curl_slist* grown = curl_slist_append(header_list_, header_line(name, value).c_str());
        if (grown == nullptr) throw std::bad_alloc();
        header_list_ = grown;
    }

    // Per-response state is cleared so that nothing from the previous response carries over into
    // this one's headers, body or result.
    status_ = 0;
    headers_.clear();
    headers_done_ = false;
    pending_.clear();
    paused_ = false;
    done_ = false;
    result_ = CURLE_OK;
    // Emptied so that error() can tell whether libcurl wrote a message.
    error_buffer_[0] = '\0';
    // Copied here because on_open_socket reads it later, while the connection is being made.
    binding_ = options.binding;

    // A reset keeps the connection cache, which lives in the multi handle.
    curl_easy_reset(easy_);
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, header_list_);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);  // redirects are followed by HttpConnection
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Only the connect phase gets a libcurl timeout; waits for headers and body are bounded by the
    // deadlines passed to pump.
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(options.timing.connect_timeout.count()));
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
    // Fewer, larger reads per response: a fast body costs less CPU per byte.
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
    // Keeps a proxy's CONNECT answer out of on_header, so the status line parsed there is the
    // server's.
    curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_buffer_);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    // HTTP/2 is offered over TLS only when the options allow it; otherwise HTTP/1.1 is used.
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION,
                     options.version == HttpVersionPolicy::Http2Allowed
                         ? static_cast<long>(CURL_HTTP_VERSION_2TLS)
                         : static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Without a binding, libcurl opens the sockets itself.
    if (!binding_.empty()) {
        curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &Transfer::on_open_socket);
        curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
    }
    // On failure attached_ stays false, so detach will not try to remove the handle.
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
        return fail(HttpError{HttpErrorKind::Build, "the request could not be started", "builder error"});
    }
    attached_ = true;
    return {};
}

Transfer::Wait Transfer::pump(Until until, Deadline deadline, std::stop_token stop) {
    // Waking the multi handle ends a curl_multi_poll as soon as stop is requested. The callback is
    // deregistered when pump returns.
    std::stop_callback wake(stop, [this] { curl_multi_wakeup(multi_); });
    for (;;) {
        int running = 0;
        const CURLMcode performed = curl_multi_perform(multi_, &running);
        collect_finished();
        // Ready is returned before completion is checked: bytes or headers already in are
        // delivered even if the transfer has also finished, and the finish is seen on a later
        // call.
        const bool ready = until == Until::Headers ? headers_done_ : !pending_.empty();
        if (ready) return Wait::Ready;
        // A multi-handle error ends the transfer as a send error, so callers get Finished and a
        // failed result.
        if (performed != CURLM_OK && !done_) {
            done_ = true;
            result_ = CURLE_SEND_ERROR;
        }
        if (done_) return Wait::Finished;
        if (stop.stop_requested()) return Wait::Cancelled;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return Wait::TimedOut;
        // For example, 2.3 ms left rounds up to 3. Each poll lasts 1 to 1000 ms, so the deadline
        // is checked again at least once a second.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::clamp<long long>(left, 1, 1000)), nullptr);
    }
}

void Transfer::resume() {
    // Resuming is only done when on_body actually paused and the handle is still in the multi
    // handle.
    if (!paused_ || !attached_) return;
    paused_ = false;
    // May hand the held-back bytes to on_body at once.
    curl_easy_pause(easy_, CURLPAUSE_CONT);
}

// Calling this again is harmless, because attached_ tracks whether the handle was removed.
void Transfer::detach() {
    if (!attached_) return;
    curl_multi_remove_handle(multi_, easy_);
    attached_ = false;
}

std::string Transfer::take_pending() {
    std::string taken;
    // The swap leaves pending_ empty, which lets on_body accept the next piece.
    taken.swap(pending_);
    return taken;
}

HttpError Transfer::error() const {
    long os_error = 0;
    curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &os_error);
    HttpError error;
    error.kind = kind_of(result_, os_error);
    // Uses libcurl's detailed message when it wrote one, and the generic text for the code
    // otherwise.
    error.description = error_buffer_[0] != '\0' ? std::string(error_buffer_) : curl_easy_strerror(result_);
    const bool system_cause =
        (error.kind == HttpErrorKind::Connect || error.kind == HttpErrorKind::Timeout) && os_error != 0;
    // For connect and timeout failures with an errno, text is the system's message; otherwise it
    // repeats the description.
    error.text = system_cause ? system_error_text(static_cast<int>(os_error)) : error.description;
    return error;
}

void Transfer::collect_finished() {
    int left = 0;
    // Drains every queued message; only the DONE message for this easy handle matters.
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
            done_ = true;
            result_ = message->data.result;
        }
    }
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    // Once the final header block is complete, later header callbacks are accepted but ignored, so
    // headers_ keeps the response's headers.
    if (transfer.headers_done_) return length;  // trailers
    const std::string_view line = trim_line_end(std::string_view(data, length));
    if (line.starts_with("HTTP/")) {
        // Each status line starts a fresh header block, dropping the headers of an interim answer.
        transfer.status_ = parse_status_line(line);
        transfer.headers_.clear();
    } else if (line.empty()) {
        // An interim answer (100 Continue, 103 Early Hints) is followed by the real one.
        if (transfer.status_ >= 200) transfer.headers_done_ = true;
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Lines without a colon are ignored; the name and value are trimmed of spaces and tabs.
        transfer.headers_.emplace_back(std::string(trim_blanks(line.substr(0, colon))),
                                       std::string(trim_blanks(line.substr(colon + 1))));
    }
    return length;
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    // Hold the connection while the reader has not taken the last piece: nothing is read from the
    // socket while the reader waits (for example at a rate limiter).
    if (!transfer.pending_.empty()) {
        // Returning the pause code makes libcurl keep these bytes and offer them again after
        // resume, so no data is lost.
        transfer.paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Bytes are only accepted when pending_ is empty, so each piece holds exactly one callback's
    // bytes.
    transfer.pending_.append(data, size * count);
    return size * count;
}

curl_socket_t Transfer::on_open_socket(void* self, curlsocktype purpose, curl_sockaddr* address) {
    auto& transfer = *static_cast<Transfer*>(self);
    // Only the main connection socket is opened through the binding; any other socket purpose is
    // refused.
    if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
    const int fd =
        open_bound_socket(address->family, address->socktype, address->protocol, transfer.binding_);
    // A negative descriptor maps to CURL_SOCKET_BAD, which makes the connect attempt fail.
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

}  // namespace qvn
