/*
 * Tests the adapter filter on hand-built interface lists: it drops unusable and virtual entries,
 * sorts by name bytes and keeps one IPv4 address per name. It also tests copying the adapter
 * names, live interface enumeration on this machine, and the wireless check against a small fake
 * sysfs tree. The filter cases are parameterized, and each is reported by its description.
 */
#include <ostream>
#include <gtest/gtest.h>

#include "net/usable_adapters.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// Builds an IPv4 entry; the last field is false in every entry made here.
InterfaceAddress v4(std::string name, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, bool up = true) {
    return InterfaceAddress{std::move(name), IpAddress::v4(a, b, c, d), up, false};
}

// Parses the text and dereferences the result, so only text that parses may be passed; the entry
// is always up.
InterfaceAddress v6(std::string name, std::string_view text) {
    return InterfaceAddress{std::move(name), *IpAddress::parse(text), true, false};
}

std::vector<std::pair<std::string, std::string>> names_and_addresses(const std::vector<NetworkAdapter>& adapters) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const NetworkAdapter& adapter : adapters) out.emplace_back(adapter.name, adapter.addr.to_string());
    return out;
}

using Listed = std::vector<std::pair<std::string, std::string>>;

struct SelectionCase {
    const char* what;
    std::vector<InterfaceAddress> candidates;
    Listed expected;
};
// Lets gtest print a failing parameter by its description instead of a raw dump of the struct.
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.what; }

class UsableAdapters : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(UsableAdapters, FilterSortAndOnePerName) {
    EXPECT_EQ(names_and_addresses(select_usable_adapters(GetParam().candidates)), GetParam().expected)
        << GetParam().what;
}

// The case descriptions state each rule; the lists are made so that each rule decides at least one
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsableAdapters,
    ::testing::Values(
        SelectionCase{"only IPv6, link-local, loopback and down are dropped",
                      {v6("eth1", "2001:db8::5"), v4("eth2", 169, 254, 3, 4), v4("lo", 127, 0, 0, 1),
                       v4("eth3", 10, 0, 0, 9, false), v4("eth0", 192, 168, 1, 20)},
                      {{"eth0", "192.168.1.20"}}},
        SelectionCase{"two IPv4 addresses: the first one listed stays",
                      {v4("wlan0", 10, 0, 0, 7), v6("wlan0", "fe80::1"), v4("wlan0", 10, 0, 0, 8)},
                      {{"wlan0", "10.0.0.7"}}},
        SelectionCase{"sorted by bytes, so capitals first and a prefix before longer names",
                      {v4("ethernet 2", 10, 0, 2, 1), v4("Wi-Fi", 10, 0, 1, 1), v4("Ethernet", 10, 0, 0, 1),
                       v4("Ethernet1", 10, 0, 3, 1)},
                      {{"Ethernet", "10.0.0.1"},
                       {"Ethernet1", "10.0.3.1"},
                       {"Wi-Fi", "10.0.1.1"},
                       {"ethernet 2", "10.0.2.1"}}},
        SelectionCase{"virtual adapters go, in any ASCII case; full-width letters are not lowered",
                      {v4("vEthernet (Default Switch)", 10, 1, 0, 1), v4("VirtualBox Host-Only Network", 10, 1, 0, 2),
                       v4("br-3f2a", 10, 1, 0, 3), v4("xVeTh9", 10, 1, 0, 4), v4("docker0", 10, 1, 0, 5),
                       v4("virbr0", 10, 1, 0, 6), v4("vboxnet0", 10, 1, 0, 7), v4("WSL", 10, 1, 0, 8),
                       v4("Hyper-V", 10, 1, 0, 9), v4("VMware Network Adapter", 10, 1, 0, 10),
                       v4("\xEF\xBC\xB6\xEF\xBC\xAD\xEF\xBD\x97\xEF\xBD\x81\xEF\xBD\x92\xEF\xBD\x85", 10, 1, 0, 11),
                       v4("qa0", 10, 1, 0, 12)},
                      {{"qa0", "10.1.0.12"},
                       {"\xEF\xBC\xB6\xEF\xBC\xAD\xEF\xBD\x97\xEF\xBD\x81\xEF\xBD\x92\xEF\xBD\x85", "10.1.0.11"}}},
        SelectionCase{"nothing listed", {}, {}}));

// adapter_names keeps the given order, and an empty list gives an empty result.
TEST(AdapterNames, CopiesTheNamesInOrder) {
    const std::vector<NetworkAdapter> adapters{{"eth0", IpAddress::v4(10, 0, 0, 1)}, {"Wi-Fi", IpAddress::v4(10, 0, 0, 2)}};
    EXPECT_EQ(adapter_names(adapters), (std::vector<std::string>{"eth0", "Wi-Fi"}));
    EXPECT_TRUE(adapter_names({}).empty());
}

TEST(InterfaceEnumeration, ListsLoopbackWhichTheFilterThenDrops) {
    const auto all = enumerate_interface_addresses();
    const auto loopback = std::find_if(all.begin(), all.end(), [](const InterfaceAddress& entry) {
        return entry.address == IpAddress::v4(127, 0, 0, 1);
    });
    ASSERT_NE(loopback, all.end());
    EXPECT_TRUE(loopback->up);
    for (const NetworkAdapter& adapter : list_usable_adapters()) EXPECT_NE(adapter.addr.bytes[0], 127);
}

// A directory counts as wireless when it has a wireless subdirectory or a phy80211 entry, here a
// symlink. A name that does not exist gives false.
TEST(InterfaceEnumeration, WirelessIsWhatTheKernelsEntrySays) {
    test::TempDir sysfs("qvn-sysfs");
    std::filesystem::create_directories(sysfs / "wlp2s0" / "wireless");
    std::filesystem::create_directories(sysfs / "usb0");
    std::filesystem::create_directories(sysfs / "eth0");
    std::filesystem::create_directory_symlink(sysfs.path() / "eth0", sysfs / "usb0" / "phy80211");
    EXPECT_TRUE(is_wireless_interface("wlp2s0", sysfs.path()));
    EXPECT_TRUE(is_wireless_interface("usb0", sysfs.path()));
    EXPECT_FALSE(is_wireless_interface("eth0", sysfs.path()));
    EXPECT_FALSE(is_wireless_interface("missing", sysfs.path()));
    // From sysfs/eth0, "../wlp2s0" would lead to the wireless directory, yet the check answers
    // false, so a name with a path part is not followed.
    EXPECT_FALSE(is_wireless_interface("../wlp2s0", sysfs / "eth0"));
}

}  // namespace
}  // namespace qvn
