/*
 * Draws the Networks card: a switch for combining connections, a Setup Guide button, one row per
 * network adapter and a hint. The adapter list is refreshed on a timer through
 * refresh_adapters_when_stale. Per-adapter speeds are copied out of the engine's state under its
 * mutex before any drawing. Each adapter switch shows a per-frame copy of its selection and
 * reaches switch_network only when flipped. While combining is off, those switches are greyed out
 * and ignore input.
 */
#include "ui/settings/cards/networks_card.hpp"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "imgui.h"
#include "ui/app/main_app.hpp"
#include "ui/dialogs/combine_window_step.hpp"
#include "ui/painting/faded_drawing.hpp"
#include "ui/settings/network_rows.hpp"
#include "ui/settings/row_text.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/settings/settings_card.hpp"
#include "ui/ui_services.hpp"
#include "ui/widgets/widgets.hpp"
#include "ui/wrapped_text.hpp"

namespace qvn {

namespace {

constexpr float kPillHeight = 28.0f;
constexpr float kDisabledOpacity = 0.45f;
constexpr const char* kSetupGuide = "Setup Guide";
constexpr const char* kNetworksHint =
    "Connect each network first (for example two phones over USB tethering, Wi-Fi and a LAN cable). Each "
    "download's connections are spread across the networks you turn on, and faster networks automatically take "
    "over more of the file. Works with servers that allow multiple connections.";

// A switch that is faded and ignores input while `enabled` is off; true when the user flipped it.
bool network_switch(const Palette& palette, bool& on, bool enabled) {
    // The value before drawing is kept so that a disabled switch can be restored and a flip
    // detected by comparison.
    const bool before = on;
    ImGui::BeginDisabled(!enabled);
    {
        FadedDrawing faded(kDisabledOpacity, !enabled);
        // `on` is a copy made for this frame, so the switch is named rather than known by its address.
        show_toggle_switch(palette.success, palette.dark, on, "adapter-switch");
    }
    ImGui::EndDisabled();
    // Even if a disabled switch reported a change, the value is put back, so a disabled row never
    // reports a flip.
    if (!enabled) on = before;
    return on != before;
}

void adapter_row(const Palette& palette, Settings& settings, const NetworkAdapter& adapter, const NetworkRow& row,
                 RowEnd end) {
    // Adapter names keep apart the identical "adapter-switch" IDs of different rows.
    ImGui::PushID(adapter.name.c_str());
    show_setting_row(palette, row.label, end, [&](RowControls& controls) {
        bool on = row.selected;
        const bool flipped = controls.add(kToggleSwitchSize, [&] { return network_switch(palette, on, settings.bond_networks); });
        if (flipped) switch_network(settings, adapter.name, on);
        if (row.speed_text) add_row_text(controls, *row.speed_text, palette.success);
    });
    ImGui::PopID();
}

}  // namespace

void show_networks_card(const Palette& palette, Settings& settings, MainApp& app) {
    const SettingsServices& services = app.settings_services;
    if (refresh_adapters_when_stale(app.adapters, app.last_survey_at, services.now(), services.list_adapters)) {
        // When a survey ran, a repaint is scheduled one interval later, so the next survey happens
        // without user input.
        ui_services().request_repaint_after(kAdapterRefreshInterval);
    }
    const std::vector<NetworkAdapter> adapters = app.adapters;
    std::vector<std::pair<std::string, double>> speeds;
    {
        // The lock is held only for the copy, not while drawing.
        std::lock_guard lock(app.engine->state_mutex);
        speeds = app.engine->state.network_speeds;
    }

    show_setting_row(palette, "Combine internet connections", RowEnd::Hairline, [&](RowControls& controls) {
        // This edits settings.bond_networks directly, and the adapter rows below read it as their
        // enabled flag in the same frame.
        controls.add(kToggleSwitchSize, [&] { show_toggle_switch(palette.success, palette.dark, settings.bond_networks); });
        const Response guide = controls.add(pill_button_size(kSetupGuide, false, kPillHeight),
                                            [&] { return show_pill_button(palette, kSetupGuide, false, kPillHeight); });
        if (guide.clicked) app.network_window_open = true;
    });
    if (adapters.empty()) {
        wrapped_text(kNoNetworksFound, ui_services().visuals.text_style(TextStyle::Body).family, body_text_size(),
                     palette.text_secondary);
    }
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        const RowEnd end = i + 1 == adapters.size() ? RowEnd::LastInCard : RowEnd::Hairline;
        adapter_row(palette, settings, adapters[i], network_row(adapters[i], settings, speeds), end);
    }
    wrapped_text(kNetworksHint, kProportionalFamily, 11.5f, palette.text_secondary);
    add_page_space(8.0f);
}

}  // namespace qvn
