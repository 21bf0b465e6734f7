/*
 * Serves a StatusNotifierWatcher object on a test's bus. The constructor attaches a method and
 * property table to the path, takes the name and hands the bus to a BusLoop thread. The callbacks
 * on that thread and the test's accessors share one State through its mutex: registrations append
 * item names, and property reads list them or count host queries. set_host_registered changes the
 * flag under the lock, then posts the matching signal to the loop thread so that it is emitted
 * there.
 */
#include "support/status_notifier_watcher_stand_in.hpp"

#include <string_view>

namespace qvn::test {

namespace {

using State = StatusNotifierWatcherStandIn::State;

constexpr const char* kName = "org.kde.StatusNotifierWatcher";
constexpr const char* kPath = "/StatusNotifierWatcher";

// The userdata sd-bus passes back is the State pointer given to sd_bus_add_object_vtable.
State& state_of(void* userdata) { return *static_cast<State*>(userdata); }

int on_register_item(sd_bus_message* call, void* userdata, sd_bus_error*) {
    const char* service = nullptr;
    const int step = sd_bus_message_read(call, "s", &service);
    if (step < 0) return step;
    // An item may name itself by an object path; then the caller's own name is its service.
    std::string name = service;
    // For example, "/StatusNotifierItem" registered by ":1.42" is recorded as ":1.42", while a bus
    // name is kept as given.
    if (std::string_view(service).starts_with('/')) name = sd_bus_message_get_sender(call);
    {
        std::lock_guard lock(state_of(userdata).mutex);
        state_of(userdata).items.push_back(name);
    }
    (void)sd_bus_emit_signal(sd_bus_message_get_bus(call), kPath, kName, "StatusNotifierItemRegistered", "s",
                             name.c_str());
    return sd_bus_reply_method_return(call, "");
}

int on_register_host(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, ""); }

int get_items(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
    std::lock_guard lock(state_of(userdata).mutex);
    // Once an append fails, the remaining ones are skipped and that error is returned instead of
    // closing the array.
    int step = sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& item : state_of(userdata).items) {
        if (step >= 0) step = sd_bus_message_append(reply, "s", item.c_str());
    }
    return step < 0 ? step : sd_bus_message_close_container(reply);
}

int get_host_registered(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*) {
    std::lock_guard lock(state_of(userdata).mutex);
    ++state_of(userdata).host_reads;
    return sd_bus_message_append(reply, "b", state_of(userdata).host_registered ? 1 : 0);
}

// Marked constant in the table, and always answers 0; the other two properties are computed from
// State on each read.
int get_protocol_version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "i", 0);
}

const sd_bus_vtable kWatcherTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", on_register_item, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", on_register_host, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", get_items, 0, 0),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", get_host_registered, 0, 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", get_protocol_version, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierItemUnregistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
    SD_BUS_SIGNAL("StatusNotifierHostUnregistered", "", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

StatusNotifierWatcherStandIn::StatusNotifierWatcherStandIn(const std::string& address, bool host_registered)
    : state_(std::make_unique<State>()) {
    state_->host_registered = host_registered;
    // Each failing step below returns early with loop_ left empty, so started() reports false.
    if (address.empty()) return;
    Result<BusPtr> bus = open_session_bus(address);
    if (!bus) return;
    if (sd_bus_add_object_vtable(bus->get(), nullptr, kPath, kName, kWatcherTable, state_.get()) < 0) return;
    if (sd_bus_request_name(bus->get(), kName, 0) < 0) return;
    Result<std::unique_ptr<BusLoop>> loop = BusLoop::start("sni-watcher", std::move(*bus));
    if (loop) loop_ = std::move(*loop);
}

// Stopping the loop first ends the callbacks' use of state_ before any member goes away.
StatusNotifierWatcherStandIn::~StatusNotifierWatcherStandIn() { loop_.reset(); }

std::vector<std::string> StatusNotifierWatcherStandIn::registered_items() const {
    std::lock_guard lock(state_->mutex);
    // Returns a copy, so the caller can keep it while the loop thread goes on appending.
    return state_->items;
}

int StatusNotifierWatcherStandIn::host_reads() const {
    std::lock_guard lock(state_->mutex);
    return state_->host_reads;
}

void StatusNotifierWatcherStandIn::set_host_registered(bool registered) {
    {
        std::lock_guard lock(state_->mutex);
        state_->host_registered = registered;
    }
    // Emitted on the loop thread that serves the bus.
    loop_->post([registered](sd_bus* bus) {
        (void)sd_bus_emit_signal(bus, kPath, kName,
                                 registered ? "StatusNotifierHostRegistered" : "StatusNotifierHostUnregistered", "");
    });
}

}  // namespace qvn::test
