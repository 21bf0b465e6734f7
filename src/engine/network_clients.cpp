/*
 * Returns a single unnamed entry holding the engine's shared HTTP client.
 */
#include "engine/network_clients.hpp"

#include "engine/engine.hpp"

namespace qvn {

std::vector<NetworkClient> refresh_network_clients(Engine& engine) {
    return {NetworkClient{std::string(), engine.http_client}};
}

}  // namespace qvn
