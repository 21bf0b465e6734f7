#pragma once
// The HTTP clients a download spreads its connections over.

#include <string>
#include <vector>

#include "engine/http/http_client.hpp"
#include "engine/timing.hpp"

namespace qvn {

class Engine;

// One client of the engine's list: the network's name (empty for the shared client) and the client
// whose connections leave through it.
struct NetworkClient {
    std::string name;
    HttpClient client;
};

// The limits of the engine's clients: the HTTP layer's, with the engine's connect and read limits.
HttpTiming engine_http_timing(const Timing& timing);

// The shared client of every download, link check and probe not bound to a chosen network.
HttpClient engine_http_client(const Engine& engine);

// The clients to spread a download's workers over; never empty. Until connections can be combined
// over several networks this is the shared client alone.
std::vector<NetworkClient> refresh_network_clients(Engine& engine);

}  // namespace qvn
