/*
 * Marks a record Completed at a given time, clearing segments, connections, speed and status text;
 * downloaded becomes the total when known.
 */
#include "engine/download/download_completion.hpp"

namespace qvn {

void mark_completed(Download& record, DateTime finished) {
    record.status = Status::Completed;
    record.finished = finished;
    record.segments.clear();
    if (record.total) record.downloaded = *record.total;
    record.open_connections = 0;
    record.speed_bps = 0.0;
    record.status_text.reset();
}

}  // namespace qvn
