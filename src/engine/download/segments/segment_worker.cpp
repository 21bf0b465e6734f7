#include "engine/download/segments/segment_worker.hpp"

#include <optional>
#include <string>

#include "engine/download/range_request.hpp"
#include "engine/download/response_checks.hpp"
#include "engine/download/segments/segment_claims.hpp"
#include "engine/download/segments/segment_write.hpp"
#include "engine/engine.hpp"
#include "engine/operations.hpp"

namespace qvn {
namespace {

// Received data is written in batches of this size: fewer writes and lock sections per byte.
constexpr std::size_t kWriteBatch = 262'144;

DownloadError make_stalled_error() { return DownloadError{"Connection timed out", true, true, false}; }
DownloadError make_closed_early_error() { return DownloadError{"Connection closed early", true, true, false}; }

// Counts an open response in the record's connections for as long as it is read.
class OpenConnection {
public:
    explicit OpenConnection(DownloadContext& context) : context_(context) { adjust(+1); }
    ~OpenConnection() { adjust(-1); }
    OpenConnection(const OpenConnection&) = delete;
    OpenConnection& operator=(const OpenConnection&) = delete;

private:
    void adjust(int delta) { adjust_live_connections(context_.engine, context_.id, context_.job.cancel.get_token(), delta); }
    DownloadContext& context_;
};

class SegmentWorker {
public:
    SegmentWorker(DownloadContext& context, std::uint32_t number)
        : context_(context), client_index_(number % context.clients.size()) {}

    Result<void, DownloadError> run() {
        bool alone = false;
        for (;;) {
            bool claimed_any = false;
            Result<void, DownloadError> result = work(claimed_any);
            const std::uint32_t left = context_.active.fetch_sub(1) - 1;
            if (!result || left != 0 || context_.cancelled()) return result;
            // Alone and still nothing to claim: another round could only spin. A worker that found
            // nothing while others held every range still takes over what they left behind.
            if (alone && !claimed_any) return result;
            // Everyone else has gone: carry on with whatever they left unfinished.
            if (!has_unfinished_segment(context_)) return result;
            context_.active.fetch_add(1);
            alone = true;
        }
    }

private:
    Result<void, DownloadError> work(bool& claimed_any) {
        for (;;) {
            const std::optional<std::size_t> index = claim_segment(context_);
            if (!index) return {};
            claimed_any = true;
            for (std::uint32_t attempt = 0;;) {
                Result<void, DownloadError> tried = fetch(*index);
                if (tried) break;
                const DownloadError& error = tried.error();
                // An answer that brought bytes is progress, as from a server that caps the length of
                // its range answers: the rest is asked for at once, and only empty answers count.
                if (error.retryable && context_.resumable && advanced(*index)) continue;
                if (error.retryable && attempt < context_.max_retries) {
                    ++attempt;
                    // While this worker waits, an idle one may take the whole range over instead
                    // of only splitting it; this one then retires, as the server evidently copes
                    // with fewer connections.
                    const bool others_work = context_.active.load() >= 2;
                    if (others_work) release_claim(context_, *index);
                    if (!context_.engine.clock.sleep_for(context_.stop, retry_delay(attempt, context_.timing))) {
                        if (!others_work) release_claim(context_, *index);
                        return fail(make_cancelled_error());
                    }
                    if (others_work && !reclaim_segment(context_, *index)) return {};
                    continue;
                }
                release_claim(context_, *index);
                if (context_.active.load() >= 2 && error.soft && !context_.cancelled()) return {};
                return tried;
            }
            release_claim(context_, *index);
        }
    }

    // One try at segment `index` from its current position.
    Result<void, DownloadError> fetch(std::size_t index) {
        std::uint64_t pos = 0;
        std::uint64_t end = 0;
        {
            std::lock_guard lock(context_.engine.state_mutex);
            Download* record = context_.engine.state.find(context_.id);
            if (context_.cancelled() || !record || index >= record->segments.size()) return fail(make_cancelled_error());
            Segment& segment = record->segments[index];
            if (!context_.resumable && segment.pos != 0) {
                // Without ranges a connection always starts from the beginning.
                segment.pos = 0;
                record->downloaded = 0;
                record->tick_downloaded = 0;
            }
            pos = segment.pos;
            end = segment.end;
        }
        try_start_ = pos;
        if (pos >= end) return {};

        auto response = open_response(pos, end);
        if (!response) return fail(std::move(response.error()));
        return stream(*response, index);
    }

    Result<HttpResponse, DownloadError> open_response(std::uint64_t pos, std::uint64_t end) {
        if (pos == 0) {
            if (std::optional<FirstResponse> first = context_.take_first_response()) {
                // The probe already asked for this range and checked the answer.
                if (!connection_ && client().name.empty()) connection_ = std::move(first->connection);
                return std::move(first->response);
            }
        }
        const RangeRequest range{context_.resumable, pos, end,
                                 context_.resumable ? context_.validator : std::nullopt};
        auto response = send_range_request(connection(), context_.url, context_.headers, range, context_.stop);
        if (!response) return response;
        const std::optional<DownloadError> wrong =
            context_.resumable ? check_range_response(*response, pos, FileVersion{context_.size, context_.validator})
                               : check_full_response(*response, context_.size);
        if (wrong) return fail(*wrong);
        return response;
    }

    Result<void, DownloadError> stream(HttpResponse& response, std::size_t index) {
        OpenConnection open(context_);
        buffer_.clear();
        buffer_.reserve(kWriteBatch);
        for (;;) {
            BodyChunk chunk = response.next_chunk(context_.timing.chunk_timeout, context_.stop);
            switch (chunk.kind) {
                case BodyChunk::Kind::Data: {
                    buffer_.append(chunk.data);
                    if (!pay_for(chunk.data.size())) return write_then(index, make_cancelled_error());
                    if (buffer_.size() < kWriteBatch) break;
                    auto written = write_all_at(context_, index, buffer_);
                    if (!written) return fail(std::move(written.error()));
                    if (*written) return {};  // the rest of the body belongs to nobody
                    break;
                }
                case BodyChunk::Kind::TimedOut:
                    return write_then(index, make_stalled_error());
                case BodyChunk::Kind::Failed:
                    return write_then(index, describe_network_error(chunk.error));
                case BodyChunk::Kind::Cancelled:
                    return write_then(index, make_cancelled_error());
                case BodyChunk::Kind::End:
                    return finish_body(index);
            }
        }
    }

    // Counts a received chunk and waits until both limiters let it through.
    bool pay_for(std::size_t bytes) {
        context_.job.received->fetch_add(bytes);
        context_.job.unwritten->fetch_add(bytes);
        context_.network_counters[client_index_]->fetch_add(bytes);
        if (!client().name.empty()) context_.job.network_tally->add(client().name, bytes);
        return context_.engine.global_limiter->acquire_bandwidth(context_.stop, bytes) &&
               context_.limiter.acquire_bandwidth(context_.stop, bytes);
    }

    // Keeps what arrived before `error` ended the range; a failed write is the better explanation.
    Result<void, DownloadError> write_then(std::size_t index, DownloadError error) {
        auto written = write_all_at(context_, index, buffer_);
        if (!written) return fail(std::move(written.error()));
        return fail(std::move(error));
    }

    Result<void, DownloadError> finish_body(std::size_t index) {
        auto written = write_all_at(context_, index, buffer_);
        if (!written) return fail(std::move(written.error()));
        std::lock_guard lock(context_.engine.state_mutex);
        Download* record = context_.engine.state.find(context_.id);
        if (!record || index >= record->segments.size()) return fail(make_cancelled_error());
        Segment& segment = record->segments[index];
        if (segment.end == Segment::kUnknownEnd) {
            // A file of unknown size ends where its body ends.
            segment.end = segment.pos;
            record->total = record->downloaded;
            return {};
        }
        if (*written) return {};
        return fail(make_closed_early_error());
    }

    // True when the last try at segment `index` wrote bytes of it.
    bool advanced(std::size_t index) {
        std::lock_guard lock(context_.engine.state_mutex);
        const Download* record = context_.engine.state.find(context_.id);
        return record && index < record->segments.size() && record->segments[index].pos > try_start_;
    }

    const NetworkClient& client() const { return context_.clients[client_index_]; }

    HttpConnection& connection() {
        if (!connection_) connection_ = client().client->connect();
        return *connection_;
    }

    DownloadContext& context_;
    const std::size_t client_index_;
    std::optional<HttpConnection> connection_;
    std::string buffer_;
    std::uint64_t try_start_ = 0;  // where the segment stood when the last try began
};

}  // namespace

Result<void, DownloadError> run_segment_worker(DownloadContext& context, std::uint32_t worker_number) {
    return SegmentWorker(context, worker_number).run();
}

}  // namespace qvn
