#pragma once
// Owning handles for sd-bus objects, and the session bus connection itself.

#include <systemd/sd-bus.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace qvn {

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct BusMessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};

using BusPtr = std::unique_ptr<sd_bus, BusUnref>;
using BusMessagePtr = std::unique_ptr<sd_bus_message, BusMessageUnref>;

// An sd_bus_error that frees what it holds.
class BusError {
public:
    BusError() = default;
    ~BusError() { sd_bus_error_free(&error_); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;

    sd_bus_error* get() { return &error_; }
    std::string text(int code) const;

private:
    sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

// The user's session bus, or the bus at `address` (a D-Bus address such as "unix:path=...").
Result<BusPtr> open_session_bus(const std::optional<std::string>& address = std::nullopt);

}  // namespace qvn
