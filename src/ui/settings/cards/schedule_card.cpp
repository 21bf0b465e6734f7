#include "ui/settings/cards/schedule_card.hpp"

#include "ui/controls/time_picker.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/widgets/widgets.hpp"

namespace qvn {

namespace {

// The time picker at the right edge, the switch to its left; the switch only turns the time on
// or off, the time keeps its value meanwhile.
void timed_row(const Palette& palette, const char* label, RowEnd end, bool& on, std::uint8_t& hour,
               std::uint8_t& minute, const char* salt) {
    show_setting_row(palette, label, end, [&](RowControls& controls) {
        controls.add(time_picker_size(), [&] { show_time_picker(hour, minute, salt); });
        add_row_switch(palette, controls, on);
    });
}

}  // namespace

void show_schedule_card(const Palette& palette, Settings& settings, MainApp&) {
    Schedule& schedule = settings.schedule;
    timed_row(palette, "Start the queue every day at", RowEnd::Hairline, schedule.enabled, schedule.start_hour,
              schedule.start_minute, "start");
    timed_row(palette, "Stop all downloads at", RowEnd::LastInCard, schedule.stop_enabled, schedule.stop_hour,
              schedule.stop_minute, "stop");
}

}  // namespace qvn
