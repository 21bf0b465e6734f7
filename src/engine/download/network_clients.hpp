#pragma once
// The HTTP clients a download spreads its connections over: one per selected, usable network
// adapter while combining is on, otherwise the engine's shared client.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/http/http_client.hpp"
#include "platform/network/network_adapter.hpp"

namespace qvn {

class Engine;

// One client of a download's list: the network's name (empty for the shared client) and the client
// whose connections leave through it.
struct NetworkClient {
    std::string name;
    std::shared_ptr<const HttpClient> client;
};

// Lists the adapters that can carry downloads now, sorted by name.
using AdapterLister = std::function<std::vector<NetworkAdapter>()>;

// The engine's clients bound to adapters, reused while an adapter keeps its name and address so
// that consecutive downloads reuse their connections.
class NetworkClientCache {
public:
    struct Entry {
        NetworkAdapter adapter;
        std::shared_ptr<const HttpClient> client;
    };

    // Prunes the cache to `adapters`, builds clients for new ones and returns one pair per adapter
    // whose client could be built, in the adapters' order.
    std::vector<NetworkClient> clients_for(const std::vector<NetworkAdapter>& adapters,
                                           const HttpClientOptions& shared_options);
    std::vector<Entry> entries() const;

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// The options of a client whose every connection leaves through `adapter`: tied to its device and
// bound to its address, since Linux picks the outgoing link by destination, not by source address.
// None when the adapter cannot serve as a binding.
std::optional<HttpClientOptions> bound_client_options(const HttpClientOptions& shared_options,
                                                      const NetworkAdapter& adapter);

// The clients to spread a download's workers over; never empty.
std::vector<NetworkClient> refresh_network_clients(Engine& engine);

}  // namespace qvn
