#pragma once
// The HTTP clients a download spreads its connections over.

#include <memory>
#include <string>
#include <vector>

#include "engine/http/http_client.hpp"

namespace qvn {

class Engine;

// One client of the engine's list: the network's name (empty for the shared client) and the client
// whose connections leave through it.
struct NetworkClient {
    std::string name;
    std::shared_ptr<const HttpClient> client;
};

// The clients to spread a download's workers over; never empty. Until connections can be combined
// over several networks this is the shared client alone.
std::vector<NetworkClient> refresh_network_clients(Engine& engine);

}  // namespace qvn
