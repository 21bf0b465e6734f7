/*
 * Turns sd-bus failures into text and opens a client connection, either the user's session bus or
 * the bus at a given address, as an owning handle or a failure message.
 */
#include "platform/dbus/bus_handles.hpp"

#include "platform/system_error.hpp"

namespace qvn {

// The bus's own message wins; otherwise the errno text, with a negative sd-bus return such as -2
// read as 2.
std::string BusError::text(int code) const {
    if (sd_bus_error_is_set(&error_) && error_.message != nullptr) return error_.message;
    return system_error_text(code < 0 ? -code : code);
}

Result<BusPtr> open_session_bus(const std::optional<std::string>& address) {
    sd_bus* raw = nullptr;
    if (!address) {
        const int opened = sd_bus_open_user(&raw);
        if (opened < 0) return fail("No session bus: " + system_error_text(-opened));
        return BusPtr(raw);
    }
    // An explicit address needs a bare bus object that is set up, marked as a client and then
    // started; any failing step frees it through its owner.
    int step = sd_bus_new(&raw);
    if (step < 0) return fail("No session bus: " + system_error_text(-step));
    BusPtr bus(raw);
    step = sd_bus_set_address(bus.get(), address->c_str());
    if (step >= 0) step = sd_bus_set_bus_client(bus.get(), 1);
    if (step >= 0) step = sd_bus_start(bus.get());
    if (step < 0) return fail("No session bus: " + system_error_text(-step));
    return bus;
}

}  // namespace qvn
