// The com.canonical.dbusmenu object: a flat menu whose root (id 0) holds the items 1 to N.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbus/bus_handles.hpp"
#include "platform/dbus/tray_item.hpp"

namespace qvn {

namespace {

// The layout never changes, so every GetLayout reply carries this same revision.
constexpr std::uint32_t kLayoutRevision = 1;

TrayIcon::Item& item_of(void* userdata) { return *static_cast<TrayIcon::Item*>(userdata); }

// Id 0 is the root and 1..N are the labels: with three labels, ids 0 to 3 pass, while 4 and -1 do
// not.
bool is_menu_id(const TrayIcon::Item& item, int id) {
    return id >= 0 && static_cast<std::size_t>(id) <= item.spec.menu_labels.size();
}

// The names a caller asked for; an empty list asks for all.
using PropertyFilter = std::vector<std::string>;

Result<PropertyFilter> read_property_filter(sd_bus_message* message) {
    char** names = nullptr;
    // The strings come back allocated for the caller, so each one and then the array are freed
    // after copying.
    if (sd_bus_message_read_strv(message, &names) < 0) return fail("bad property list");
    PropertyFilter filter;
    for (char** name = names; name != nullptr && *name != nullptr; ++name) {
        filter.emplace_back(*name);
        std::free(*name);
    }
    std::free(names);
    return filter;
}

bool wanted(const PropertyFilter& filter, const char* name) {
    // An empty filter wants everything; otherwise an exact name match is needed, so ["label"]
    // drops enabled and visible.
    return filter.empty() || std::find(filter.begin(), filter.end(), name) != filter.end();
}

int append_text_property(sd_bus_message* m, const char* name, const char* value) {
    return sd_bus_message_append(m, "{sv}", name, "s", value);
}

int append_bool_property(sd_bus_message* m, const char* name, bool value) {
    return sd_bus_message_append(m, "{sv}", name, "b", value ? 1 : 0);
}

// Fills one node's a{sv}. The root only says its children show as a submenu; item id k gets the
// label at index k-1 and is always enabled and visible. The first failing step stops the rest, and
// its code is returned.
int append_properties(sd_bus_message* m, const TrayIcon::Item& item, int id, const PropertyFilter& filter) {
    int step = sd_bus_message_open_container(m, 'a', "{sv}");
    if (id == 0) {
        if (step >= 0 && wanted(filter, "children-display")) step = append_text_property(m, "children-display", "submenu");
    } else {
        const std::string& label = item.spec.menu_labels[static_cast<std::size_t>(id) - 1];
        if (step >= 0 && wanted(filter, "label")) step = append_text_property(m, "label", label.c_str());
        if (step >= 0 && wanted(filter, "enabled")) step = append_bool_property(m, "enabled", true);
        if (step >= 0 && wanted(filter, "visible")) step = append_bool_property(m, "visible", true);
    }
    if (step >= 0) step = sd_bus_message_close_container(m);
    return step;
}

// Writes (id, properties, children). Only the root with with_children lists its items. Each item
// is wrapped in a variant and written with with_children false, so the tree is at most one level
// deep.
int append_node(sd_bus_message* m, const TrayIcon::Item& item, int id, bool with_children, const PropertyFilter& filter) {
    int step = sd_bus_message_open_container(m, 'r', "ia{sv}av");
    if (step >= 0) step = sd_bus_message_append(m, "i", id);
    if (step >= 0) step = append_properties(m, item, id, filter);
    if (step >= 0) step = sd_bus_message_open_container(m, 'a', "v");
    if (id == 0 && with_children) {
        for (std::size_t child = 1; step >= 0 && child <= item.spec.menu_labels.size(); ++child) {
            step = sd_bus_message_open_container(m, 'v', "(ia{sv}av)");
            if (step >= 0) step = append_node(m, item, static_cast<int>(child), false, filter);
            if (step >= 0) step = sd_bus_message_close_container(m);
        }
    }
    // The first close ends the children array, the second ends the node struct.
    if (step >= 0) step = sd_bus_message_close_container(m);
    if (step >= 0) step = sd_bus_message_close_container(m);
    return step;
}

// Builds a method return with `fill` and sends it.
int reply_with(sd_bus_message* call, const std::function<int(sd_bus_message*)>& fill) {
    sd_bus_message* raw = nullptr;
    int step = sd_bus_message_new_method_return(call, &raw);
    if (step < 0) return step;
    BusMessagePtr reply(raw);
    step = fill(raw);
    if (step >= 0) step = sd_bus_send(nullptr, raw, nullptr);
    return step;
}

int reply_unknown_id(sd_bus_error* error, int id) {
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "No menu item with id %d", id);
}

int on_get_layout(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    const TrayIcon::Item& item = item_of(userdata);
    int parent = 0;
    int depth = 0;
    // A depth of 0 asks for the node alone; -1 or any other value includes the root's items. A
    // non-root parent never has children to list.
    int step = sd_bus_message_read(call, "ii", &parent, &depth);
    if (step < 0) return step;
    Result<PropertyFilter> filter = read_property_filter(call);
    if (!filter) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, filter.error().c_str());
    if (!is_menu_id(item, parent)) return reply_unknown_id(error, parent);
    return reply_with(call, [&](sd_bus_message* reply) {
        const int appended = sd_bus_message_append(reply, "u", kLayoutRevision);
        // The revision comes before the node, matching the u(ia{sv}av) return signature.
        return appended < 0 ? appended : append_node(reply, item, parent, depth != 0, *filter);
    });
}

int on_get_group_properties(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    const TrayIcon::Item& item = item_of(userdata);
    const void* ids_data = nullptr;
    std::size_t ids_size = 0;
    // The array points into the message, so its ints are copied out. ids_size is in bytes, so 12
    // bytes give three ids.
    int step = sd_bus_message_read_array(call, 'i', &ids_data, &ids_size);
    if (step < 0) return step;
    std::vector<std::int32_t> ids(ids_size / sizeof(std::int32_t));
    if (!ids.empty()) std::memcpy(ids.data(), ids_data, ids.size() * sizeof(std::int32_t));
    Result<PropertyFilter> filter = read_property_filter(call);
    if (!filter) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, filter.error().c_str());
    return reply_with(call, [&](sd_bus_message* reply) {
        int built = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
        for (const std::int32_t id : ids) {
            // Unknown ids are left out of the reply rather than failing it. After a failed step
            // the remaining ids are skipped and the error is returned.
            if (built < 0 || !is_menu_id(item, id)) continue;
            built = sd_bus_message_open_container(reply, 'r', "ia{sv}");
            if (built >= 0) built = sd_bus_message_append(reply, "i", id);
            if (built >= 0) built = append_properties(reply, item, id, *filter);
            if (built >= 0) built = sd_bus_message_close_container(reply);
        }
        return built < 0 ? built : sd_bus_message_close_container(reply);
    });
}

int on_get_property(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    const TrayIcon::Item& item = item_of(userdata);
    int id = 0;
    const char* name = nullptr;
    int step = sd_bus_message_read(call, "is", &id, &name);
    if (step < 0) return step;
    if (!is_menu_id(item, id)) return reply_unknown_id(error, id);
    const std::string wanted_name = name;
    // Answers only the properties that append_properties writes. Any other name, or label on the
    // root, is an invalid-argument error.
    if (id == 0 && wanted_name == "children-display") return sd_bus_reply_method_return(call, "v", "s", "submenu");
    if (id > 0 && wanted_name == "label") {
        return sd_bus_reply_method_return(call, "v", "s", item.spec.menu_labels[static_cast<std::size_t>(id) - 1].c_str());
    }
    if (id > 0 && (wanted_name == "enabled" || wanted_name == "visible")) return sd_bus_reply_method_return(call, "v", "b", 1);
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "No property %s", name);
}

void handle_event(const TrayIcon::Item& item, int id, const char* event_id) {
    // Only a click on a real item counts; the root, other event names and unknown ids do nothing.
    // Item k reports index k-1 to menu_chosen.
    if (id <= 0 || !is_menu_id(item, id) || std::strcmp(event_id, "clicked") != 0) return;
    if (item.events.menu_chosen) item.events.menu_chosen(static_cast<std::size_t>(id) - 1);
}

// Reads one (isvu) event's fields; the data and the time are not needed.
int read_event(sd_bus_message* m, int& id, const char*& event_id) {
    int step = sd_bus_message_read(m, "is", &id, &event_id);
    // Skips the variant data and the timestamp, leaving the message positioned after this event.
    if (step >= 0) step = sd_bus_message_skip(m, "vu");
    return step;
}

int on_event(sd_bus_message* call, void* userdata, sd_bus_error* error) {
    const TrayIcon::Item& item = item_of(userdata);
    int id = 0;
    const char* event_id = nullptr;
    const int step = read_event(call, id, event_id);
    if (step < 0) return step;
    // Unknown ids get an error, while any event on a known id, clicked or not, is acknowledged
    // with an empty reply.
    if (!is_menu_id(item, id)) return reply_unknown_id(error, id);
    handle_event(item, id, event_id);
    return sd_bus_reply_method_return(call, "");
}

int on_event_group(sd_bus_message* call, void* userdata, sd_bus_error*) {
    const TrayIcon::Item& item = item_of(userdata);
    std::vector<std::int32_t> unknown;
    int step = sd_bus_message_enter_container(call, 'a', "(isvu)");
    while (step >= 0) {
        // A return of 0 means the array holds no more events, which ends the loop.
        step = sd_bus_message_enter_container(call, 'r', "isvu");
        if (step <= 0) break;
        int id = 0;
        const char* event_id = nullptr;
        step = read_event(call, id, event_id);
        if (step >= 0) step = sd_bus_message_exit_container(call);
        if (step < 0) break;
        if (is_menu_id(item, id)) {
            handle_event(item, id, event_id);
        } else {
            // Ids that match no item are gathered and returned as the ai reply, while the known
            // ones are still handled.
            unknown.push_back(id);
        }
    }
    if (step < 0) return step;
    return reply_with(call, [&](sd_bus_message* reply) {
        return sd_bus_message_append_array(reply, 'i', unknown.data(), unknown.size() * sizeof(std::int32_t));
    });
}

// The menu never changes, so a host never needs to fetch it again before showing it.
int on_about_to_show(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, "b", 0); }

int on_about_to_show_group(sd_bus_message* call, void*, sd_bus_error*) {
    // Two empty arrays: no item needs an update and no id is reported unknown.
    return sd_bus_reply_method_return(call, "aiai", 0, 0);
}

int get_version(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // The menu interface version reported to hosts.
    return sd_bus_message_append(reply, "u", 3u);
}

int get_menu_text(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*, sd_bus_error*) {
    // One getter serves two properties: TextDirection gets "ltr", and Status gets "normal".
    return sd_bus_message_append(reply, "s", std::strcmp(property, "TextDirection") == 0 ? "ltr" : "normal");
}

int get_icon_theme_path(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    // An empty string array: the menu names no icon theme paths.
    return sd_bus_message_append(reply, "as", 0);
}

constexpr auto kConst = SD_BUS_VTABLE_PROPERTY_CONST;
constexpr auto kAnyone = SD_BUS_VTABLE_UNPRIVILEGED;

// The four properties carry the constant flag, so their values may be cached by the bus.
// SD_BUS_VTABLE_UNPRIVILEGED lets any peer call the methods.
const sd_bus_vtable kMenuTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", get_version, 0, kConst),
    SD_BUS_PROPERTY("TextDirection", "s", get_menu_text, 0, kConst),
    SD_BUS_PROPERTY("Status", "s", get_menu_text, 0, kConst),
    SD_BUS_PROPERTY("IconThemePath", "as", get_icon_theme_path, 0, kConst),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", on_get_layout, kAnyone),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", on_get_group_properties, kAnyone),
    SD_BUS_METHOD("GetProperty", "is", "v", on_get_property, kAnyone),
    SD_BUS_METHOD("Event", "isvu", "", on_event, kAnyone),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", on_event_group, kAnyone),
    SD_BUS_METHOD("AboutToShow", "i", "b", on_about_to_show, kAnyone),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", on_about_to_show_group, kAnyone),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// The item is the userdata of every handler, so it must outlive the object; with no slot, the
// object lives as long as the bus.
int add_dbus_menu_object(sd_bus* bus, TrayIcon::Item& item) {
    return sd_bus_add_object_vtable(bus, nullptr, kMenuPath, kMenuInterface, kMenuTable, &item);
}

}  // namespace qvn
