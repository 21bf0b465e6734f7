/*
 * Holds the test's connection to a session bus, and reads string properties over it.
 */
#include "bus_test_client.hpp"

#include <cstdlib>

namespace qvn::test {

BusTestClient::BusTestClient(const std::string& address) {
    // An empty address, like a failed open, leaves the client unconnected.
    if (address.empty()) return;
    if (Result<BusPtr> bus = open_session_bus(address)) bus_ = std::move(*bus);
}

std::optional<std::string> BusTestClient::string_property(const std::string& destination, const char* path,
                                                          const char* interface, const char* property) {
    BusError error;
    char* value = nullptr;
    const int step = sd_bus_get_property_string(bus_.get(), destination.c_str(), path, interface, property,
                                                error.get(), &value);
    if (step < 0) {
        last_error_ = error.text(step);
        return std::nullopt;
    }
    // The library allocates the returned string; it is copied, then freed.
    std::string text(value);
    std::free(value);
    return text;
}

}  // namespace qvn::test
