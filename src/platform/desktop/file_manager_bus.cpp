/*
 * Calls the freedesktop FileManager1 interface on the user's session bus and waits for the reply.
 * Each call opens a new bus connection and flushes and closes it afterwards. Both public functions
 * send an array holding one URI and an empty startup id.
 */
#include "platform/desktop/file_manager_bus.hpp"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>

namespace qvn {

namespace {

struct BusUnref {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};

// Three seconds, in the microseconds that sd_bus_call takes.
constexpr std::uint64_t kCallTimeoutUsec = 3'000'000;

bool call_file_manager(const char* method, const std::string& uri) {
    sd_bus* raw_bus = nullptr;
    if (sd_bus_open_user(&raw_bus) < 0) return false;
    std::unique_ptr<sd_bus, BusUnref> bus(raw_bus);
    sd_bus_message* raw_call = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &raw_call, "org.freedesktop.FileManager1",
                                       "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                                       method) < 0) {
        return false;
    }
    std::unique_ptr<sd_bus_message, MessageUnref> call(raw_call);
    // Signature "ass": an array with one element, the URI, followed by the startup id, left empty.
    if (sd_bus_message_append(call.get(), "ass", 1, uri.c_str(), "") < 0) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* raw_reply = nullptr;
    const int result = sd_bus_call(bus.get(), call.get(), kCallTimeoutUsec, &error, &raw_reply);
    // The reply is held only so it is released; its content is never read, only whether the call
    // succeeded.
    std::unique_ptr<sd_bus_message, MessageUnref> reply(raw_reply);
    sd_bus_error_free(&error);
    return result >= 0;
}

}  // namespace

bool show_items_over_session_bus(const std::string& uri) { return call_file_manager("ShowItems", uri); }

bool show_folder_over_session_bus(const std::string& uri) { return call_file_manager("ShowFolders", uri); }

}  // namespace qvn
