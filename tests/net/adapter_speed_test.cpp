/*
 * Tests adapter_speed, which adds up the download speeds an adapter carries, and media_speed,
 * which adds up only video and audio downloads. The inputs give per-network speed entries, a
 * combining switch, the default route's address and the active downloads.
 */
#include <ostream>
#include <gtest/gtest.h>

#include "net/adapter_speed.hpp"

namespace qvn {
namespace {

// Makes a Downloading download with the given speed into the ActiveSpeed that adapter_speed reads.
// Setting media marks it as video or audio.
ActiveSpeed active(double speed, bool media = false) {
    Download download;
    download.status = Status::Downloading;
    download.speed_bps = speed;
    if (media) download.media = MediaSpec{};
    return active_speed(download);
}

const NetworkAdapter kWifi{"wlan0", IpAddress::v4(192, 168, 1, 5)};
const NetworkAdapter kLan{"eth0", IpAddress::v4(10, 0, 0, 5)};

struct SpeedCase {
    const char* what;
    AdapterSpeedInputs inputs;
    std::optional<NetworkAdapter> adapter;
    double expected;
};
void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.what; }

class AdapterSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AdapterSpeed, AddsWhatTheAdapterCarries) {
    EXPECT_DOUBLE_EQ(adapter_speed(GetParam().inputs, GetParam().adapter), GetParam().expected) << GetParam().what;
}

// With combining off, the default route's adapter gets 100 + 30 + 50 = 180. With combining on,
// Wi-Fi gets its entry of 400 plus 50 of media, because it holds the default route, while eth0
// gets only its 300. Without a route, only the first wlan0 entry, 500, counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterSpeed,
    ::testing::Values(
        SpeedCase{"no adapter", {{{"wlan0", 500.0}}, true, kWifi.addr, {active(100)}}, std::nullopt, 0.0},
        SpeedCase{"no default route: the network's own entry alone",
                  {{{"eth0", 7.0}, {"wlan0", 500.0}, {"wlan0", 9.0}}, true, std::nullopt, {active(100), active(50, true)}},
                  kWifi, 500.0},
        SpeedCase{"combining off: the default route's adapter carries every download",
                  {{}, false, kWifi.addr, {active(100), active(30), active(50, true)}}, kWifi, 180.0},
        SpeedCase{"combining off: another adapter carries nothing",
                  {{}, false, kWifi.addr, {active(100), active(50, true)}}, kLan, 0.0},
        SpeedCase{"combining on: own network plus video on the default route",
                  {{{"wlan0", 400.0}}, true, kWifi.addr, {active(100), active(50, true)}}, kWifi, 450.0},
        SpeedCase{"combining on: the other network has only its entry",
                  {{{"eth0", 300.0}}, true, kWifi.addr, {active(100), active(50, true)}}, kLan, 300.0}));

TEST(MediaSpeed, SumsOnlyVideoAndAudio) {
    // The 100 download is not media, so the sum is 50 + 25 = 75.
    EXPECT_DOUBLE_EQ(media_speed({active(100), active(50, true), active(25, true)}), 75.0);
}

}  // namespace
}  // namespace qvn
