// The StatusNotifierItem object: the icon's properties, the primary click and the change signals.

#include <cstring>
#include <string>
#include <string_view>

#include "platform/dbus/tray_item.hpp"

namespace qvn {

namespace {

// Every handler here receives the TrayIcon::Item registered as userdata.
TrayIcon::Item& item_of(void* userdata) { return *static_cast<TrayIcon::Item*>(userdata); }

// Writes each pixmap as (width, height, ARGB bytes); an empty list gives an empty array. A failed
// step returns at the next pixmap or skips the final close.
int append_pixmaps(sd_bus_message* reply, const std::vector<TrayPixmap>& pixmaps) {
    int step = sd_bus_message_open_container(reply, 'a', "(iiay)");
    for (const TrayPixmap& pixmap : pixmaps) {
        if (step < 0) return step;
        step = sd_bus_message_open_container(reply, 'r', "iiay");
        if (step >= 0) step = sd_bus_message_append(reply, "ii", pixmap.width, pixmap.height);
        if (step >= 0) step = sd_bus_message_append_array(reply, 'y', pixmap.argb.data(), pixmap.argb.size());
        if (step >= 0) step = sd_bus_message_close_container(reply);
    }
    if (step >= 0) step = sd_bus_message_close_container(reply);
    return step;
}

// The properties that never change, by name.
int get_fixed(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
              sd_bus_error*) {
    const TrayIcon::Item& item = item_of(userdata);
    const std::string_view name = property;
    if (name == "WindowId") return sd_bus_message_append(reply, "i", 0);
    // ItemIsMenu false lets a primary click reach Activate, while the menu is offered through the
    // Menu object path.
    if (name == "ItemIsMenu") return sd_bus_message_append(reply, "b", 0);
    if (name == "Menu") return sd_bus_message_append(reply, "o", kMenuPath);
    // Names not matched below, such as IconName, IconThemePath or AttentionMovieName, answer the
    // empty string, leaving IconPixmap as the only icon given.
    const char* value = "";
    if (name == "Category") value = "ApplicationStatus";
    if (name == "Id") value = item.spec.id.c_str();
    if (name == "Title") value = item.spec.title.c_str();
    if (name == "Status") value = "Active";
    return sd_bus_message_append(reply, "s", value);
}

int get_pixmaps(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                sd_bus_error*) {
    // Overlay and attention pixmaps share this getter and always get this empty list; only
    // IconPixmap gets the spec's icon.
    static const std::vector<TrayPixmap> none;
    const bool is_icon = std::strcmp(property, "IconPixmap") == 0;
    return append_pixmaps(reply, is_icon ? item_of(userdata).spec.icon : none);
}

int get_tooltip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error*) {
    // Fetched on each read: ToolTip is the only property without the constant flag. The NewToolTip
    // signal sent by set_tooltip tells hosts to ask again.
    const std::string text = item_of(userdata).current_tooltip();
    // The struct holds icon name, icon pixmaps, title and description; only the title carries
    // text.
    int step = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (step >= 0) step = sd_bus_message_append(reply, "s", "");
    if (step >= 0) step = append_pixmaps(reply, {});
    if (step >= 0) step = sd_bus_message_append(reply, "ss", text.c_str(), "");
    if (step >= 0) step = sd_bus_message_close_container(reply);
    return step;
}

int on_activate(sd_bus_message* call, void* userdata, sd_bus_error*) {
    const TrayIcon::Item& item = item_of(userdata);
    // Runs on the bus loop's thread, whatever the click position; an empty callback is skipped.
    if (item.events.activated) item.events.activated();
    return sd_bus_reply_method_return(call, "");
}

// The context menu comes from the Menu property, and middle clicks and scrolling mean nothing here.
int on_ignored_call(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, ""); }

constexpr auto kConst = SD_BUS_VTABLE_PROPERTY_CONST;

// Every property except ToolTip is constant, and any peer may call the methods. NewStatus carries
// a string, while the other change signals carry nothing.
const sd_bus_vtable kItemTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("Id", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("Title", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("Status", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("WindowId", "i", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("IconThemePath", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("IconName", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", get_pixmaps, 0, kConst),
    SD_BUS_PROPERTY("OverlayIconName", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", get_pixmaps, 0, kConst),
    SD_BUS_PROPERTY("AttentionIconName", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", get_pixmaps, 0, kConst),
    SD_BUS_PROPERTY("AttentionMovieName", "s", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", get_tooltip, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", get_fixed, 0, kConst),
    SD_BUS_PROPERTY("Menu", "o", get_fixed, 0, kConst),
    SD_BUS_METHOD("ContextMenu", "ii", "", on_ignored_call, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Activate", "ii", "", on_activate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", on_ignored_call, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", on_ignored_call, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
    SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

int add_status_notifier_item_object(sd_bus* bus, TrayIcon::Item& item) {
    // The same Item is the userdata of the menu object, so it must outlive the bus.
    return sd_bus_add_object_vtable(bus, nullptr, kItemPath, kItemInterface, kItemTable, &item);
}

}  // namespace qvn
