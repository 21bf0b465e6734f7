/*
 * Serves the desktop portal's Settings interface on a given session bus so tests control the
 * colour scheme an app reads. The constructor exports Read on the portal path, takes the portal's
 * well-known name and hands the bus to a BusLoop. If any step fails, it quietly leaves no loop.
 * The scheme lives in a heap atomic shared with the Read handler through userdata.
 * set_color_scheme updates that value and posts the SettingChanged emission to the loop.
 */
#include "support/portal_settings_stand_in.hpp"

#include <string_view>

namespace qvn::test {

namespace {

constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

// Answers only appearance/color-scheme, sending the portal's NotFound error for any other pair;
// the reply is a variant holding a variant holding the uint32.
int on_read(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    const char* space = nullptr;
    const char* key = nullptr;
    const int step = sd_bus_message_read(call, "ss", &space, &key);
    // A malformed call returns the negative errno, which sd-bus turns into an error reply.
    if (step < 0) return step;
    if (std::string_view(space) != "org.freedesktop.appearance" || std::string_view(key) != "color-scheme") {
        return sd_bus_error_set(error, "org.freedesktop.portal.Error.NotFound", "Requested setting not found");
    }
    const std::uint32_t scheme = static_cast<std::atomic<std::uint32_t>*>(userdata)->load();
    return sd_bus_reply_method_return(call, "v", "v", "u", scheme);
}

const sd_bus_vtable kSettingsTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Read", "ss", "v", on_read, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("SettingChanged", "ssv", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

PortalSettingsStandIn::PortalSettingsStandIn(const std::string& address, std::uint32_t scheme)
    : scheme_(std::make_unique<std::atomic<std::uint32_t>>(scheme)) {
    if (address.empty()) return;
    Result<BusPtr> bus = open_session_bus(address);
    if (!bus) return;
    if (sd_bus_add_object_vtable(bus->get(), nullptr, kPath, kInterface, kSettingsTable, scheme_.get()) < 0) return;
    if (sd_bus_request_name(bus->get(), kName, 0) < 0) return;
    Result<std::unique_ptr<BusLoop>> loop = BusLoop::start("portal-stand-in", std::move(*bus));
    if (loop) loop_ = std::move(*loop);
}

// The loop is released explicitly, ahead of scheme_, which its Read handler reads.
PortalSettingsStandIn::~PortalSettingsStandIn() { loop_.reset(); }

void PortalSettingsStandIn::set_color_scheme(std::uint32_t scheme) {
    // Stored before the signal is posted, so a client that re-reads on SettingChanged gets the new
    // value.
    scheme_->store(scheme);
    loop_->post([scheme](sd_bus* bus) {
        (void)sd_bus_emit_signal(bus, kPath, kInterface, "SettingChanged", "ssv", "org.freedesktop.appearance",
                                 "color-scheme", "u", scheme);
    });
}

}  // namespace qvn::test
