/*
 * Checks wireless detection two ways: by adapter name alone, where matching ignores case but not
 * trailing spaces, and by whole adapter, where the third field can mark an adapter wireless even
 * when its name fails.
 */
#include <gtest/gtest.h>

#include "net/wireless_names.hpp"

namespace qvn {
namespace {

TEST(WirelessNames, ByNamePatterns) {
    // Each pair is a name and its expected answer; "wlp2s0" is false because the name test alone
    // does not cover it, and "" covers empty input.
    const std::vector<std::pair<std::string, bool>> cases{
        {"WLAN 2", true},   {"Wireless Network Connection", true}, {"Wi-Fi", true}, {"wifi0", true},
        {"wlp2s0", false},  {"en0", true},  {"EN0", true},  {"en0 ", false}, {"Ethernet", false},
        {"", false},
    };
    for (const auto& [name, wireless] : cases) EXPECT_EQ(is_wireless_adapter_name(name), wireless) << name;
}

TEST(WirelessNames, TheKernelsWordCountsBesideTheName) {
    // The true third field makes this adapter wireless although its name fails the name test.
    EXPECT_TRUE(is_wireless_adapter(NetworkAdapter{"wlp2s0", IpAddress::v4(10, 0, 0, 1), true}));
    EXPECT_TRUE(is_wireless_adapter(NetworkAdapter{"WLAN", IpAddress::v4(10, 0, 0, 1), false}));
    EXPECT_FALSE(is_wireless_adapter(NetworkAdapter{"enp3s0", IpAddress::v4(10, 0, 0, 1), false}));
}

}  // namespace
}  // namespace qvn
