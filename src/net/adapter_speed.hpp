#pragma once
// The speed the speed card shows for one network adapter.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/download.hpp"
#include "platform/network/network_adapter.hpp"

namespace qvn {

// What the speed card needs of one Connecting or Downloading download; the frame takes these
// few values rather than copies of the whole records.
struct ActiveSpeed {
    double bytes_per_second = 0.0;
    bool media = false;  // a video or audio download
};

ActiveSpeed active_speed(const Download& download);

// What the caller copied for the current frame.
struct AdapterSpeedInputs {
    // The engine's (network name, bytes per second) list while combining is on; empty while off.
    std::vector<std::pair<std::string, double>> network_speeds;
    bool combining_on = false;
    std::optional<IpAddress> default_route_addr;  // from the latest adapter survey
    std::vector<ActiveSpeed> active_downloads;    // Connecting or Downloading
};

// Sum of the `speed_bps` of the active downloads that have a MediaSpec.
double media_speed(const std::vector<ActiveSpeed>& active_downloads);

// Bytes per second: the adapter's own network entry, plus every plain download while combining is
// off, plus video and audio downloads, for the adapter that holds the default route. 0 without an
// adapter.
double adapter_speed(const AdapterSpeedInputs& inputs, const std::optional<NetworkAdapter>& adapter);

}  // namespace qvn
