/*
 * Checks how the speed card decides what it shows: which download it features, how a speed history
 * becomes graph points, how adapters fill its Wi-Fi slot and its other slot, how its switch and
 * slot clicks edit the chosen networks, and what speed each adapter shows. Most cases call the
 * card's free functions on inputs built in place. One case drives whole frames through
 * FrameFixture, with a fake adapter survey and a clock moved by hand.
 */
#include "ui/main_window/speed_card/speed_card_model.hpp"

#include <gtest/gtest.h>

#include "main_window/frame_fixture.hpp"
#include "ui/main_window/speed_card/speed_dashboard.hpp"

namespace qvn {
namespace {

using test::FrameFixture;

// Builds a download with only id, speed and status set and the rest at their defaults.
Download active(std::uint64_t id, double speed, Status status = Status::Downloading) {
    Download d;
    d.id = id;
    d.speed_bps = speed;
    d.status = status;
    return d;
}

TEST(SpeedCard, FeaturedDownloadStaysAndTheLaterWinsATie) {
    struct Case {
        const char* what;
        std::vector<double> speeds;
        std::optional<std::uint64_t> followed;
        std::optional<std::uint64_t> featured;
    };
    // When the followed id is not among the pointers (7 in the last case), the fastest wins
    // instead: here id 1 at 100.
    const Case cases[] = {
        {"nothing active", {}, std::nullopt, std::nullopt},
        {"a single download at speed 0", {0.0}, std::nullopt, 1},
        {"the fastest", {10.0, 30.0, 20.0}, std::nullopt, 2},
        {"equal speeds: the later in list order", {5.0, 5.0}, std::nullopt, 2},
        {"the followed one stays while a faster runs", {0.0, 900.0}, 1, 1},
        {"a followed one that stopped is replaced", {100.0, 50.0}, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Download> list;
        // Ids run from 1 in list order, so the expected id is the 1-based position of the winner;
        // for example, {10, 30, 20} features id 2.
        for (std::size_t i = 0; i < c.speeds.size(); ++i) list.push_back(active(i + 1, c.speeds[i]));
        std::vector<const Download*> pointers;
        for (const Download& d : list) pointers.push_back(&d);
        const Download* chosen = choose_featured(pointers, c.followed);
        EXPECT_EQ(chosen ? std::optional<std::uint64_t>(chosen->id) : std::nullopt, c.featured);
    }
}

TEST(SpeedCard, GraphSpanForOneThirtyAndSixtySamples) {
    struct Case {
        std::size_t samples;
        std::size_t points;
        float leftmost;
    };
    // One sample gives no points. With 60 samples the line spans the whole 590 width, a step of
    // 590 / 59 = 10, so n samples start at 590 - (n - 1) * 10; for example, 30 samples start at
    // 300.
    const Case cases[] = {{1, 0, 0.0f}, {2, 2, 590.0f - 10.0f}, {30, 30, 590.0f - 29.0f * 10.0f}, {60, 60, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const std::vector<float> history(c.samples, 100.0f);
        const std::vector<Vec2> points = speed_graph_points(history, 0.0f, 590.0f, 134.0f);
        ASSERT_EQ(points.size(), c.points);
        if (points.empty()) continue;
        EXPECT_FLOAT_EQ(points.back().x, 590.0f);
        EXPECT_FLOAT_EQ(points.front().x, c.leftmost);
        // 1.15 x the largest sample is the top: a flat history sits at 50 / 1.15 above the baseline.
        EXPECT_NEAR(points.front().y, 134.0f - 50.0f / 1.15f, 0.01f);
    }
    // Thirty samples cover the right half of the area (29 steps of 59).
    const std::vector<float> thirty(30, 1.0f);
    EXPECT_NEAR(speed_graph_points(thirty, 0.0f, 590.0f, 134.0f).front().x, 590.0f * 30.0f / 59.0f, 0.01f);
}

TEST(SpeedCard, SlotLabels) {
    struct Case {
        const char* what;
        std::vector<NetworkAdapter> adapters;
        std::string wifi_label;
        bool wifi;
        std::string other_label;
        bool other;
    };
    // wlan0 and en0 fill the Wi-Fi slot. The other slot keeps its phone label for an Ethernet name
    // but shows the adapter's own name for a modem or usb0.
    const Case cases[] = {
        {"no adapters", {}, "Wi-Fi", false, "iPhone / Mobile", false},
        {"ethernet keeps the phone label", {{"Ethernet 2", IpAddress::v4(10, 0, 0, 2)}}, "Wi-Fi", false, "iPhone / Mobile", true},
        {"a modem shows its own name", {{"USB Modem", IpAddress::v4(10, 0, 0, 3)}}, "Wi-Fi", false, "USB Modem", true},
        {"wireless and lan", {{"eth-lan", IpAddress::v4(10, 0, 0, 2)}, {"wlan0", IpAddress::v4(10, 0, 0, 9)}}, "Wi-Fi", true, "iPhone / Mobile", true},
        {"en0 is wireless", {{"en0", IpAddress::v4(10, 0, 0, 9)}, {"usb0", IpAddress::v4(10, 0, 0, 4)}}, "Wi-Fi", true, "usb0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The speed inputs are left empty because only labels and slot filling are checked here.
        const auto [wifi, other] = network_slots(c.adapters, AdapterSpeedInputs{});
        EXPECT_EQ(wifi.label, c.wifi_label);
        EXPECT_EQ(wifi.adapter.has_value(), c.wifi);
        EXPECT_EQ(other.label, c.other_label);
        EXPECT_EQ(other.adapter.has_value(), c.other);
    }
}

TEST(SpeedCard, CombineSwitchAndSlotClicksChangeTheChosenNetworks) {
    const std::vector<NetworkAdapter> adapters{{"wlan0", IpAddress::v4(10, 0, 0, 9)}, {"usb0", IpAddress::v4(10, 0, 0, 4)}};
    Settings live;
    // Turning combining on with no networks chosen selects every adapter. Turning it off keeps the
    // list, and turning it on again with a list already chosen leaves that list as it is.
    switch_combining(live, true, adapters);
    EXPECT_TRUE(live.bond_networks);
    EXPECT_EQ(live.networks, (std::vector<std::string>{"wlan0", "usb0"}));
    switch_combining(live, false, adapters);
    EXPECT_FALSE(live.bond_networks);
    EXPECT_EQ(live.networks.size(), 2u);
    live.networks = {"usb0"};
    switch_combining(live, true, adapters);
    EXPECT_EQ(live.networks, std::vector<std::string>{"usb0"});
    // A missing name is appended at the end and a present one is removed.
    toggle_network(live, "wlan0");
    EXPECT_EQ(live.networks, (std::vector<std::string>{"usb0", "wlan0"}));
    toggle_network(live, "usb0");
    EXPECT_EQ(live.networks, std::vector<std::string>{"wlan0"});
}

TEST(SpeedCard, SurveyEveryThreeSecondsAndTheStripLeavesItsDownloadOutOfTheRows) {
    FrameFixture f;
    int surveys = 0;
    // The fake survey replies at once. The first frame starts it, and the adapters and the default
    // route reach app state only on the next frame.
    f.app.start_adapter_survey = [&](std::shared_ptr<AdapterSurveyReceiver> receiver) {
        ++surveys;
        receiver->send(AdapterSurvey{{{"wlan0", IpAddress::v4(10, 0, 0, 9)}}, IpAddress::v4(10, 0, 0, 9)});
    };
    const auto id = f.harness.add_record(Status::Downloading, "film.mkv");
    f.frame();
    EXPECT_EQ(surveys, 1);
    f.frame();
    EXPECT_EQ(f.app.adapters.size(), 1u);
    EXPECT_EQ(f.app.default_route_addr, IpAddress::v4(10, 0, 0, 9));
    // At exactly 3000 ms no new survey starts; one more millisecond passes the interval.
    f.advance(std::chrono::milliseconds(3000));
    f.frame();
    EXPECT_EQ(surveys, 1);  // not more than 3 s ago
    f.advance(std::chrono::milliseconds(1));
    f.frame();
    EXPECT_EQ(surveys, 2);
    // The single running download is both featured and excluded from the rows; typing a search
    // drops the exclusion.
    EXPECT_EQ(f.app.featured_id, id);
    EXPECT_EQ(f.app.excluded_id, id);
    f.app.search = "film";
    f.frame();
    EXPECT_FALSE(f.app.excluded_id.has_value());
}

TEST(SpeedCard, AdapterSpeedAddsTheDefaultRoutesDownloads) {
    Download plain = active(1, 100.0);
    Download video = active(2, 40.0);
    video.media = MediaSpec{};
    const std::vector<std::pair<std::string, double>> speeds{{"usb0", 7.0}};
    const NetworkAdapter usb{"usb0", IpAddress::v4(10, 0, 0, 4)};
    const NetworkAdapter wifi{"wlan0", IpAddress::v4(10, 0, 0, 9)};
    AdapterSpeedInputs inputs{speeds, false, IpAddress::v4(10, 0, 0, 9), {active_speed(plain), active_speed(video)}};
    EXPECT_DOUBLE_EQ(adapter_speed(inputs, std::nullopt), 0.0);
    // wlan0 holds the default route address, so it gets both downloads' speeds, 100 + 40 = 140.
    // usb0 shows only its surveyed 7, and no adapter at all gives 0.
    EXPECT_DOUBLE_EQ(adapter_speed(inputs, wifi), 140.0);
    EXPECT_DOUBLE_EQ(adapter_speed(inputs, usb), 7.0);
    inputs.combining_on = true;
    // With combining on, wlan0 counts only the video download's 40, not the plain one's 100.
    EXPECT_DOUBLE_EQ(adapter_speed(inputs, wifi), 40.0);
}

}  // namespace
}  // namespace qvn
