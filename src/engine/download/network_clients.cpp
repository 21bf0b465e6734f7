/*
 * Builds the list of HTTP clients that a download's workers spread over. refresh_network_clients
 * reads the combining setting and the chosen network names, keeps only the listed adapters with
 * those names, and asks the cache for one bound client each. When combining is off, nothing is
 * selected, there is no lister or no client could be built, the engine's shared client is used
 * alone. The cache keeps bound clients across calls under its own mutex and drops the ones whose
 * adapter is no longer offered.
 */
#include "engine/download/network_clients.hpp"

#include <net/if.h>

#include <algorithm>

#include "engine/engine.hpp"

namespace qvn {

std::optional<HttpClientOptions> bound_client_options(const HttpClientOptions& shared_options,
                                                      const NetworkAdapter& adapter) {
    const std::string address = adapter.addr.to_string();
    // The kernel takes device names shorter than IFNAMSIZ, without separators.
    if (address.empty() || adapter.name.empty() || adapter.name.size() >= IFNAMSIZ ||
        adapter.name.find('/') != std::string::npos) {
        // An adapter rejected here gets no client and is skipped by clients_for.
        return std::nullopt;
    }
    HttpClientOptions options = shared_options;
    options.binding = SocketBinding{adapter.name, address};
    return options;
}

std::vector<NetworkClient> NetworkClientCache::clients_for(const std::vector<NetworkAdapter>& adapters,
                                                           const HttpClientOptions& shared_options) {
    std::lock_guard lock(mutex_);
    // Entries whose adapter is missing from the new list are dropped first, so a vanished
    // adapter's client is released.
    std::erase_if(entries_, [&](const Entry& entry) {
        return std::none_of(adapters.begin(), adapters.end(),
                            [&](const NetworkAdapter& adapter) { return adapter.same_binding(entry.adapter); });
    });
    std::vector<NetworkClient> result;
    for (const NetworkAdapter& adapter : adapters) {
        const auto cached = std::find_if(entries_.begin(), entries_.end(),
                                         [&](const Entry& entry) { return entry.adapter.same_binding(adapter); });
        if (cached != entries_.end()) {
            // A cached client is reused and listed under the current adapter's name.
            result.push_back(NetworkClient{adapter.name, cached->client});
            continue;
        }
        std::optional<HttpClientOptions> options = bound_client_options(shared_options, adapter);
        // Unusable adapters are left out of the result, so it may be shorter than the adapter
        // list, or empty.
        if (!options) continue;
        auto client = std::make_shared<const HttpClient>(std::move(*options));
        entries_.push_back(Entry{adapter, client});
        result.push_back(NetworkClient{adapter.name, std::move(client)});
    }
    return result;
}

std::vector<NetworkClientCache::Entry> NetworkClientCache::entries() const {
    std::lock_guard lock(mutex_);
    // A copy is returned while the mutex is held, so the caller never touches the live vector.
    return entries_;
}

std::vector<NetworkClient> refresh_network_clients(Engine& engine) {
    bool combining = false;
    std::vector<std::string> selected;
    {
        std::lock_guard lock(engine.state_mutex);
        combining = engine.state.settings.bond_networks;
        selected = engine.state.settings.networks;
    }
    // Adapters are listed only when combining is on and at least one network is selected.
    if (combining && !selected.empty() && engine.list_adapters) {
        std::vector<NetworkAdapter> chosen = engine.list_adapters();
        std::erase_if(chosen, [&](const NetworkAdapter& adapter) {
            return std::find(selected.begin(), selected.end(), adapter.name) == selected.end();
        });
        std::vector<NetworkClient> clients = engine.network_clients.clients_for(chosen, engine.http_client->options());
        // If no selected adapter gave a client, the shared client below is used instead.
        if (!clients.empty()) return clients;
    }
    // The empty name marks the engine's shared client.
    return {NetworkClient{std::string(), engine.http_client}};
}

}  // namespace qvn
