#include "engine/network_clients.hpp"

#include "engine/engine.hpp"

namespace qvn {

HttpTiming engine_http_timing(const Timing& timing) {
    HttpTiming http = timing.http;
    http.connect_timeout = timing.http_connect_timeout;
    http.response_timeout = timing.http_read_timeout;
    http.chunk_timeout = timing.http_read_timeout;
    return http;
}

HttpClient engine_http_client(const Engine& engine) {
    HttpClientOptions options;
    options.timing = engine_http_timing(engine.timing);
    return HttpClient(options);
}

std::vector<NetworkClient> refresh_network_clients(Engine& engine) {
    return {NetworkClient{std::string(), engine_http_client(engine)}};
}

}  // namespace qvn
