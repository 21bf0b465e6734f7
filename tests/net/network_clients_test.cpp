/*
 * Tests how refresh_network_clients turns the adapter list and the two network settings into one
 * HTTP client per chosen adapter, and how it keeps the engine's network_clients cache in step.
 * Each test stores a fake adapter list, writes bond_networks and networks under state_mutex, calls
 * refresh one or more times, then compares the returned clients and the cache entries. When
 * combining is off or nothing usable is chosen, the result is a single entry named "" that holds
 * the engine's own shared http_client, and the cache stays empty.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "engine/download/network_clients.hpp"
#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "support/temp_dir.hpp"

namespace qvn {
namespace {

// An engine without a scheduler whose adapter list the test sets.
class NetworkClients : public ::testing::Test {
protected:
    // start_scheduler is false, so nothing refreshes on its own and each refresh here comes from a
    // test. The list_adapters callback copies adapters_ under the same mutex as set_adapters, so
    // the engine always sees the list most recently stored.
    NetworkClients() {
        EngineOptions options;
        options.data_dir = folder_.path();
        options.start_scheduler = false;
        options.list_adapters = [this] {
            std::lock_guard lock(adapters_mutex_);
            return adapters_;
        };
        handles_ = create_engine(std::move(options));
    }
    // Shuts the runtime down in the destructor body, before any member is destroyed, so engine
    // threads stop while adapters_ and the temporary data folder still exist.
    ~NetworkClients() override { handles_.runtime->shutdown(); }

    Engine& engine() { return *handles_.engine; }
    void set_adapters(std::vector<NetworkAdapter> adapters) {
        std::lock_guard lock(adapters_mutex_);
        adapters_ = std::move(adapters);
    }
    // Writes both settings under state_mutex, the lock the engine reads them under.
    void choose(bool combining, std::vector<std::string> names) {
        std::lock_guard lock(engine().state_mutex);
        engine().state.settings.bond_networks = combining;
        engine().state.settings.networks = std::move(names);
    }
    std::vector<std::string> names(const std::vector<NetworkClient>& clients) {
        std::vector<std::string> out;
        for (const NetworkClient& client : clients) out.push_back(client.name);
        return out;
    }

    // Two adapters on different subnets, so each client's bound address shows which adapter it
    // came from.
    const NetworkAdapter wifi_{"Wi-Fi", IpAddress::v4(192, 168, 1, 5)};
    const NetworkAdapter lan_{"Ethernet", IpAddress::v4(10, 0, 0, 5)};

private:
    test::TempDir folder_{"qvn-net"};
    std::mutex adapters_mutex_;
    std::vector<NetworkAdapter> adapters_;
    EngineHandles handles_;
};

// Both cases give the shared client alone: combining on with an empty selection, and a full
// selection with combining off.
TEST_F(NetworkClients, WithoutASelectionTheSharedClientAloneAndTheCacheUntouched) {
    set_adapters({lan_, wifi_});
    for (const auto& [combining, selected] : std::vector<std::pair<bool, std::vector<std::string>>>{
             {true, {}}, {false, {"Wi-Fi", "Ethernet"}}}) {
        choose(combining, selected);
        const auto clients = refresh_network_clients(engine());
        ASSERT_EQ(clients.size(), 1u);
        EXPECT_EQ(clients[0].name, "");
        // Compares pointers: the entry must be the engine's own client, not a copy built with the
        // same options.
        EXPECT_EQ(clients[0].client, engine().http_client);
        EXPECT_TRUE(engine().network_clients.entries().empty());
    }
}

// The result follows the adapter list's order (Ethernet before Wi-Fi), not the selection's; Phone
// is listed but not chosen, and Unplugged is chosen but not listed, so neither yields a client.
TEST_F(NetworkClients, OnePerSelectedAdapterInTheAdaptersOrderEachBoundByDeviceAndAddress) {
    set_adapters({lan_, {"Phone", IpAddress::v4(172, 20, 10, 2)}, wifi_});
    choose(true, {"Wi-Fi", "Ethernet", "Unplugged"});
    const auto clients = refresh_network_clients(engine());
    EXPECT_EQ(names(clients), (std::vector<std::string>{"Ethernet", "Wi-Fi"}));
    const SocketBinding& lan = clients[0].client->options().binding;
    EXPECT_EQ(lan.device, "Ethernet");
    EXPECT_EQ(lan.local_address, "10.0.0.5");
    EXPECT_EQ(clients[1].client->options().binding.local_address, "192.168.1.5");
    // The shared client's limits carry over.
    EXPECT_EQ(clients[0].client->options().timing.connect_timeout, engine().http_client->options().timing.connect_timeout);
    EXPECT_EQ(clients[0].client->options().max_redirects, engine().http_client->options().max_redirects);
}

// Two refreshes with nothing changed return the same client objects. Moving Wi-Fi to a new address
// replaces only that client and updates its cache entry.
TEST_F(NetworkClients, ReusesClientsAndReplacesOneWhoseAddressChanged) {
    set_adapters({lan_, wifi_});
    choose(true, {"Wi-Fi", "Ethernet"});
    const auto first = refresh_network_clients(engine());
    const auto second = refresh_network_clients(engine());
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].client, first[0].client);
    EXPECT_EQ(second[1].client, first[1].client);

    const NetworkAdapter moved{"Wi-Fi", IpAddress::v4(192, 168, 7, 9)};
    set_adapters({lan_, moved});
    const auto third = refresh_network_clients(engine());
    EXPECT_EQ(third[0].client, first[0].client);
    EXPECT_NE(third[1].client, first[1].client);
    EXPECT_EQ(third[1].client->options().binding.local_address, "192.168.7.9");
    const auto entries = engine().network_clients.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].adapter.addr, moved.addr);
    // A running download still holds the dropped client.
    EXPECT_EQ(first[1].client->options().binding.local_address, "192.168.1.5");
}

// Once Wi-Fi disappears from the adapter list, it is dropped both from the result and from the
// cache, even though it is still selected.
TEST_F(NetworkClients, AnUnpluggedAdapterLeavesTheListAndTheCache) {
    set_adapters({lan_, wifi_});
    choose(true, {"Wi-Fi", "Ethernet"});
    (void)refresh_network_clients(engine());
    set_adapters({lan_});
    EXPECT_EQ(names(refresh_network_clients(engine())), std::vector<std::string>{"Ethernet"});
    ASSERT_EQ(engine().network_clients.entries().size(), 1u);
    EXPECT_EQ(engine().network_clients.entries()[0].adapter.name, "Ethernet");
}

TEST_F(NetworkClients, NoUsableChoiceFallsBackToTheSharedClient) {
    // A name the kernel would refuse as a device cannot serve as a binding.
    set_adapters({{"a-name-longer-than-the-kernel-allows", IpAddress::v4(10, 9, 0, 1)}});
    // The long name is both listed and chosen, so the fallback below comes from the name itself,
    // not from a missing adapter.
    choose(true, {"a-name-longer-than-the-kernel-allows"});
    auto clients = refresh_network_clients(engine());
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].client, engine().http_client);

    // With no adapters at all, the selected Wi-Fi matches nothing, and the result again falls back
    // to the single unnamed entry.
    set_adapters({});
    choose(true, {"Wi-Fi"});
    clients = refresh_network_clients(engine());
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].name, "");
}

}  // namespace
}  // namespace qvn
