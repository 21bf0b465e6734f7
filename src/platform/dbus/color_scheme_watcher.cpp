/*
 * Keeps a dark-or-light flag from the desktop portal's color-scheme setting. start opens the bus
 * and matches both SettingChanged and the portal's NameOwnerChanged, with the heap State as
 * userdata. It then reads the value once, with a half-second limit. Only after that does it store
 * the callback and hand the bus to a BusLoop, whose thread runs every later callback. loop_ is
 * declared after state_, so it is destroyed first and its thread stops before State is freed.
 */
#include "platform/dbus/color_scheme_watcher.hpp"

#include <cstdint>
#include <string_view>

#include "platform/dbus/bus_handles.hpp"
#include "platform/dbus/bus_loop.hpp"
#include "platform/system_error.hpp"

namespace qvn {

namespace {

using State = ColorSchemeWatcher::State;

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
constexpr std::uint32_t kPrefersDark = 1;
// A portal that does not answer at start costs at most this; later changes still arrive.
constexpr std::uint64_t kStartReadLimitUs = 500'000;

State& state_of(void* userdata) { return *static_cast<State*>(userdata); }

// The scheme inside a value that older portals wrap in a second variant.
std::optional<std::uint32_t> read_scheme(sd_bus_message* message) {
    // Up to three peeks allow two variant layers: Read's reply v(v(u)) is entered at depth 0 and 1
    // and its u is read at depth 2. Any type other than u or v ends at once.
    for (int depth = 0; depth < 3; ++depth) {
        char type = 0;
        const char* contents = nullptr;
        if (sd_bus_message_peek_type(message, &type, &contents) <= 0) return std::nullopt;
        if (type == 'u') {
            std::uint32_t scheme = 0;
            if (sd_bus_message_read(message, "u", &scheme) < 0) return std::nullopt;
            return scheme;
        }
        if (type != 'v' || sd_bus_message_enter_container(message, 'v', contents) < 0) return std::nullopt;
    }
    return std::nullopt;
}

void apply_scheme(State& state, std::optional<std::uint32_t> scheme) {
    // Only the value 1 means dark; nullopt and every other value mean light.
    const bool dark = scheme == kPrefersDark;
    // exchange returns the old flag, so changed runs only when the flag flips, never on a repeat
    // of the same value.
    if (state.dark.exchange(dark) != dark && state.changed) state.changed();
}

int on_setting_changed(sd_bus_message* signal, void* userdata, sd_bus_error*) {
    const char* space = nullptr;
    const char* key = nullptr;
    // The signal carries the namespace, the key, and then the value as a variant, which
    // read_scheme reads next.
    if (sd_bus_message_read(signal, "ss", &space, &key) < 0) return 0;
    if (std::string_view(space) != kAppearance || std::string_view(key) != kColorScheme) return 0;
    apply_scheme(state_of(userdata), read_scheme(signal));
    return 0;
}

int on_read_answer(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    // An error reply from the portal counts as light.
    const bool failed = sd_bus_message_is_method_error(reply, nullptr);
    apply_scheme(state_of(userdata), failed ? std::nullopt : read_scheme(reply));
    return 0;
}

// Read, which every portal version has, wraps the value in a second variant; read_scheme unwraps it.
BusMessagePtr new_read_call(sd_bus* bus) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus, &raw, kPortalName, kPortalPath, kSettingsInterface, "Read") < 0) return nullptr;
    BusMessagePtr call(raw);
    // On failure the partly built call is freed by its owner on return.
    if (sd_bus_message_append(raw, "ss", kAppearance, kColorScheme) < 0) return nullptr;
    return call;
}

void read_now(sd_bus* bus, State& state) {
    BusMessagePtr call = new_read_call(bus);
    if (!call) return;
    BusError error;
    sd_bus_message* reply = nullptr;
    // Waits at most 500 ms; on any failure the flag keeps its present value.
    if (sd_bus_call(bus, call.get(), kStartReadLimitUs, error.get(), &reply) < 0) return;
    BusMessagePtr owned(reply);
    apply_scheme(state, read_scheme(reply));
}

void read_later(sd_bus* bus, State& state) {
    BusMessagePtr call = new_read_call(bus);
    // With no slot the pending call belongs to the bus; its answer reaches on_read_answer on the
    // loop thread.
    if (call) (void)sd_bus_call_async(bus, nullptr, call.get(), on_read_answer, &state, 0);
}

// A portal that starts (or restarts) after the program may hold another preference.
int on_portal_owner_changed(sd_bus_message* signal, void* userdata, sd_bus_error*) {
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &old_owner, &new_owner) < 0) return 0;
    // An empty new owner means the portal left the bus, so the flag falls back to light. A new
    // owner is asked again asynchronously, because a blocking call here would stall the loop
    // thread.
    if (new_owner == nullptr || *new_owner == '\0') {
        apply_scheme(state_of(userdata), std::nullopt);
    } else {
        read_later(sd_bus_message_get_bus(signal), state_of(userdata));
    }
    return 0;
}

}  // namespace

Result<std::unique_ptr<ColorSchemeWatcher>> ColorSchemeWatcher::start(std::function<void()> changed,
                                                                     const ColorSchemeOptions& options) {
    Result<BusPtr> bus = open_session_bus(options.bus_address);
    if (!bus) return fail(bus.error());
    std::unique_ptr<ColorSchemeWatcher> watcher(new ColorSchemeWatcher());
    watcher->state_ = std::make_unique<State>();
    State& state = *watcher->state_;
    int step = sd_bus_match_signal(bus->get(), nullptr, kPortalName, kPortalPath, kSettingsInterface, "SettingChanged",
                                   on_setting_changed, &state);
    if (step >= 0) {
        step = sd_bus_add_match(bus->get(), nullptr,
                                "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                "arg0='org.freedesktop.portal.Desktop'",
                                on_portal_owner_changed, &state);
    }
    if (step < 0) return fail("Cannot follow the desktop's colour scheme: " + system_error_text(-step));
    // Runs before changed is set and before the loop starts, so no callback fires for the first
    // value and no other thread uses the bus yet.
    read_now(bus->get(), state);
    state.changed = std::move(changed);  // the first answer is no change

    Result<std::unique_ptr<BusLoop>> loop = BusLoop::start(options.thread_name, std::move(*bus));
    if (!loop) return fail(loop.error());
    watcher->loop_ = std::move(*loop);
    return watcher;
}

ColorSchemeWatcher::~ColorSchemeWatcher() = default;

bool read_system_prefers_dark(const ColorSchemeOptions& options) {
    Result<BusPtr> bus = open_session_bus(options.bus_address);
    if (!bus) return false;
    // A local State with no callback and no loop gives one blocking read; the bus closes on
    // return.
    State state;
    read_now(bus->get(), state);
    return state.dark.load();
}

}  // namespace qvn
