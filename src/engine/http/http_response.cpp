/*
 * Wraps a Transfer whose headers are already in, answering status and header questions from it and
 * pulling the body through next_chunk. next_chunk first hands out bytes already held, then resumes
 * a paused transfer, and only then pumps until a deadline, mapping the pump's outcome onto a
 * BodyChunk kind. When the response is destroyed or move-assigned, its transfer is detached and
 * offered back to the shared TransferHome so the owning connection can reuse it.
 */
#include "engine/http/http_response.hpp"

#include "engine/http/transfer.hpp"
#include "engine/http/transfer_home.hpp"

namespace qvn {

HttpResponse::HttpResponse(std::unique_ptr<Transfer> transfer, std::shared_ptr<TransferHome> home,
                           std::string final_url)
    : transfer_(std::move(transfer)), home_(std::move(home)), final_url_(std::move(final_url)) {}

HttpResponse::~HttpResponse() {
    release();
}

HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;

HttpResponse& HttpResponse::operator=(HttpResponse&& other) noexcept {
    if (this != &other) {
        // The old transfer is handed back before it is overwritten; otherwise it would be
        // destroyed without being offered for reuse.
        release();
        transfer_ = std::move(other.transfer_);
        home_ = std::move(other.home_);
        final_url_ = std::move(other.final_url_);
    }
    return *this;
}

void HttpResponse::release() {
    if (!transfer_) return;
    // Detaching first takes the handle out of its multi handle, so a body that was not read to the
    // end closes its connection.
    transfer_->detach();
    // give_back keeps the transfer only when the home holds no idle one; otherwise it is freed
    // there. With no home, the reset below frees it.
    if (home_) home_->give_back(std::move(transfer_));
    transfer_.reset();
}

int HttpResponse::status() const {
    return transfer_->status();
}

const HeaderMap& HttpResponse::headers() const {
    return transfer_->headers();
}

std::optional<std::uint64_t> HttpResponse::content_length() const {
    return exact_content_length(headers());
}

BodyChunk HttpResponse::next_chunk(std::chrono::milliseconds wait, std::stop_token stop) {
    auto data_chunk = [this] { return BodyChunk{BodyChunk::Kind::Data, transfer_->take_pending(), {}}; };
    if (transfer_->has_pending()) return data_chunk();
    // resume may pass held-back bytes to on_body at once, so bytes can be pending right after it
    // without any pump.
    transfer_->resume();
    if (transfer_->has_pending()) return data_chunk();
    switch (transfer_->pump(Transfer::Until::Body, std::chrono::steady_clock::now() + wait, stop)) {
        case Transfer::Wait::Ready:
            return data_chunk();
        case Transfer::Wait::Finished:
            if (transfer_->succeeded()) return BodyChunk{BodyChunk::Kind::End, {}, {}};
            return BodyChunk{BodyChunk::Kind::Failed, {}, transfer_->error()};
        case Transfer::Wait::TimedOut:
            return BodyChunk{BodyChunk::Kind::TimedOut, {}, {}};
        case Transfer::Wait::Cancelled:
            // Falls out of the switch to the Cancelled chunk below.
            break;
    }
    return BodyChunk{BodyChunk::Kind::Cancelled, {}, {}};
}

}  // namespace qvn
