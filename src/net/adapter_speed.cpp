/*
 * Turns one frame's copied download speeds into the number the speed card shows for one adapter.
 * active_speed reduces each download to its rate and media flag, media_speed sums the media ones,
 * and adapter_speed adds downloads only to the adapter that holds the default route.
 */
#include "net/adapter_speed.hpp"

namespace qvn {

ActiveSpeed active_speed(const Download& download) {
    return {download.speed_bps, download.media.has_value()};
}

double media_speed(const std::vector<ActiveSpeed>& active_downloads) {
    double sum = 0.0;
    for (const ActiveSpeed& download : active_downloads) {
        if (download.media) sum += download.bytes_per_second;
    }
    return sum;
}

double adapter_speed(const AdapterSpeedInputs& inputs, const std::optional<NetworkAdapter>& adapter) {
    if (!adapter) return 0.0;
    double speed = 0.0;
    for (const auto& [name, bytes_per_second] : inputs.network_speeds) {
        if (name == adapter->name) {
            speed = bytes_per_second;
            break;
        }
    }
    // Example: the adapter's entry is 1000 and combining is off, with one plain download at 200
    // and one media download at 300. The default-route adapter shows 1500; any other adapter shows
    // 1000.
    const bool holds_default_route = inputs.default_route_addr && *inputs.default_route_addr == adapter->addr;
    if (!holds_default_route) return speed;
    if (!inputs.combining_on) {
        for (const ActiveSpeed& download : inputs.active_downloads) {
            if (!download.media) speed += download.bytes_per_second;
        }
    }
    const double media = media_speed(inputs.active_downloads);
    if (media > 0.0) speed += media;
    return speed;
}

}  // namespace qvn
