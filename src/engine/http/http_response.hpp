#pragma once
// A response whose headers are in and whose body is pulled piece by piece. It owns its connection
// while it lives and may be handed to another thread; when it ends, the connection goes back to
// the HttpConnection that made it, if that still exists.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/http/header_map.hpp"
#include "engine/http/http_error.hpp"

namespace qvn {

class Transfer;
struct TransferHome;

struct BodyChunk {
    enum class Kind {
        Data,       // `data` holds the next bytes (never empty)
        End,        // the body is complete
        TimedOut,   // nothing arrived within the wait; the response may still be read on
        Failed,     // the transfer broke; see `error`
        Cancelled,  // the stop token fired
    };
    Kind kind = Kind::End;
    std::string data;
    HttpError error;
};

class HttpResponse {
public:
    HttpResponse(std::unique_ptr<Transfer> transfer, std::shared_ptr<TransferHome> home,
                 std::string final_url);
    ~HttpResponse();
    HttpResponse(HttpResponse&&) noexcept;
    HttpResponse& operator=(HttpResponse&&) noexcept;

    int status() const;
    const HeaderMap& headers() const;
    std::optional<std::string> header(std::string_view name) const { return find_header(headers(), name); }
    // The body's exact length when the server announced it (Content-Length without a transfer coding).
    std::optional<std::uint64_t> content_length() const;
    // The address that answered, after redirects.
    const std::string& final_url() const { return final_url_; }

    // Waits up to `wait` for the next piece of the body, or until `stop` fires.
    BodyChunk next_chunk(std::chrono::milliseconds wait, std::stop_token stop = {});

private:
    void release();

    std::unique_ptr<Transfer> transfer_;
    std::shared_ptr<TransferHome> home_;
    std::string final_url_;
};

}  // namespace qvn
