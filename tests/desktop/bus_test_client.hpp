#pragma once
// The test's side of a private session bus: calls and property reads as a tray host or a desktop
// portal client would make them.

#include <optional>
#include <string>
#include <vector>

#include "platform/dbus/bus_handles.hpp"

namespace qvn::test {

class BusTestClient {
public:
    explicit BusTestClient(const std::string& address);
    bool connected() const { return bus_ != nullptr; }
    sd_bus* bus() const { return bus_.get(); }

    // The reply of a call without arguments after `signature`'s values; nothing on an error reply.
    template <class... Args>
    std::optional<BusMessagePtr> call(const std::string& destination, const char* path, const char* interface,
                                      const char* member, const char* signature, Args... args) {
        BusError error;
        sd_bus_message* reply = nullptr;
        const int step = sd_bus_call_method(bus_.get(), destination.c_str(), path, interface, member, error.get(),
                                            &reply, signature, args...);
        if (step < 0) {
            last_error_ = error.text(step);
            return std::nullopt;
        }
        return BusMessagePtr(reply);
    }

    std::optional<std::string> string_property(const std::string& destination, const char* path,
                                               const char* interface, const char* property);
    const std::string& last_error() const { return last_error_; }

private:
    BusPtr bus_;
    std::string last_error_;
};

}  // namespace qvn::test
