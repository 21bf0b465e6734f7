/*
 * Reads and writes Settings and Schedule as JSON. Reading passes a field table to read_record; the
 * table's row order is also the array form's element order, and reading starts from a value that
 * already holds every default. Writing emits the keys in that same order through JsonObjectWriter.
 * The download folder's exact bytes travel in an extra key that only the object form carries. A
 * ui_scale that is not finite is replaced by 1.0 both when reading and when writing.
 */
#include "model/json/settings_json.hpp"

#include <array>
#include <cmath>

#include "model/default_download_folder.hpp"
#include "model/json/float_text.hpp"
#include "model/json/json_record.hpp"
#include "model/json/json_write.hpp"
#include "model/json/path_json.hpp"

namespace qvn {
namespace {

// The scale used in place of any non-finite value, both when reading and when writing.
constexpr float kDefaultUiScale = 1.0f;

// Bounds the value by uint8_t's maximum of 255 and names "u8" as the expected type in errors.
bool read_u8(JsonReader& in, std::uint8_t& out) { return read_json_unsigned(in, out, "u8"); }

bool read_schedule(JsonReader& in, Schedule& out) {
    using S = Schedule;
    using R = FieldRule;
    // All six rows are Required, so an object lacking any key, or an array shorter than six
    // elements, fails; nothing here relies on defaults.
    static constexpr std::array<JsonField<S>, 6> kFields = {{
        {"enabled", R::Required, [](JsonReader& in, S& s) { return in.read_bool(s.enabled); }},
        {"start_hour", R::Required, [](JsonReader& in, S& s) { return read_u8(in, s.start_hour); }},
        {"start_minute", R::Required, [](JsonReader& in, S& s) { return read_u8(in, s.start_minute); }},
        {"stop_enabled", R::Required, [](JsonReader& in, S& s) { return in.read_bool(s.stop_enabled); }},
        {"stop_hour", R::Required, [](JsonReader& in, S& s) { return read_u8(in, s.stop_hour); }},
        {"stop_minute", R::Required, [](JsonReader& in, S& s) { return read_u8(in, s.stop_minute); }},
    }};
    return read_record(in, "Schedule", kFields, out);
}

bool read_ui_scale(JsonReader& in, float& out) {
    if (!in.read_f32(out)) return false;
    // A non-finite result is replaced rather than rejected, so the setting never stays infinite or
    // NaN.
    if (!std::isfinite(out)) out = kDefaultUiScale;
    return true;
}

}  // namespace

Settings make_default_settings() {
    Settings settings;
    settings.download_dir = default_download_folder();
    // The user agent is the product name and version joined by a slash.
    settings.user_agent = std::string(kProductName) + "/" + kProductVersion;
    return settings;
}

bool read_settings(JsonReader& in, Settings& out) {
    using S = Settings;
    using R = FieldRule;
    // Every row but the last is Defaulted, so an array may stop early and the remaining fields
    // keep their defaults. download_dir_bytes is ObjectOnly and must stay the last row, since only
    // trailing ObjectOnly rows are dropped, leaving a 23-element array form.
    static constexpr std::array<JsonField<S>, 24> kFields = {{
        {"download_dir", R::Defaulted, [](JsonReader& in, S& s) { return read_json_path(in, s.download_dir); }},
        {"category_folders", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.category_folders); }},
        {"max_concurrent", R::Defaulted,
         [](JsonReader& in, S& s) { return read_json_unsigned(in, s.max_concurrent, "usize"); }},
        {"connections", R::Defaulted, [](JsonReader& in, S& s) { return read_u8(in, s.connections); }},
        {"speed_limit_kib", R::Defaulted,
         [](JsonReader& in, S& s) { return read_json_unsigned(in, s.speed_limit_kib, "u64"); }},
        {"max_retries", R::Defaulted, [](JsonReader& in, S& s) { return read_json_unsigned(in, s.max_retries, "u32"); }},
        {"clipboard_monitor", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.clipboard_monitor); }},
        {"confirm_browser_downloads", R::Defaulted,
         [](JsonReader& in, S& s) { return in.read_bool(s.confirm_browser_downloads); }},
        {"confirm_clipboard_downloads", R::Defaulted,
         [](JsonReader& in, S& s) { return in.read_bool(s.confirm_clipboard_downloads); }},
        {"quick_popup", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.quick_popup); }},
        {"finish_popup", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.finish_popup); }},
        {"video_popup", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.video_popup); }},
        {"schedule", R::Defaulted, [](JsonReader& in, S& s) { return read_schedule(in, s.schedule); }},
        {"vibrancy", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.vibrancy); }},
        {"theme", R::Defaulted, [](JsonReader& in, S& s) { return read_u8(in, s.theme); }},
        {"dark_style", R::Defaulted, [](JsonReader& in, S& s) { return read_u8(in, s.dark_style); }},
        {"accent", R::Defaulted, [](JsonReader& in, S& s) { return read_u8(in, s.accent); }},
        {"reduce_motion", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.reduce_motion); }},
        {"ui_scale", R::Defaulted, [](JsonReader& in, S& s) { return read_ui_scale(in, s.ui_scale); }},
        {"media_cookies_browser", R::Defaulted,
         [](JsonReader& in, S& s) { return read_json_text(in, s.media_cookies_browser); }},
        {"bond_networks", R::Defaulted, [](JsonReader& in, S& s) { return in.read_bool(s.bond_networks); }},
        {"networks", R::Defaulted, [](JsonReader& in, S& s) { return read_json_list(in, s.networks, read_json_text); }},
        {"user_agent", R::Defaulted, [](JsonReader& in, S& s) { return read_json_text(in, s.user_agent); }},
        {"download_dir_bytes", R::ObjectOnly,
         [](JsonReader& in, S& s) { return read_json_path_bytes(in, s.download_dir); }},
    }};
    // The defaults go in first, because missing Defaulted rows leave out untouched; anything out
    // held before is discarded.
    out = make_default_settings();
    return read_record(in, "Settings", kFields, out);
}

Result<Settings> read_settings_json(JsonReader& in) {
    Settings settings;
    // read_settings replaces this empty value with the defaults before reading.
    if (!read_settings(in, settings)) return fail(in.error_text());
    return settings;
}

Result<Schedule> read_schedule_json(JsonReader& in) {
    // Schedule starts default-constructed; a successful read has set all six Required fields.
    Schedule schedule;
    if (!read_schedule(in, schedule)) return fail(in.error_text());
    return schedule;
}

// Writes the six keys of the Schedule table. All of them are Required on reading, so none may be
// left out here.
void write_schedule_json(const Schedule& schedule, std::string& out) {
    JsonObjectWriter object(out);
    object.boolean("enabled", schedule.enabled);
    object.number("start_hour", schedule.start_hour);
    object.number("start_minute", schedule.start_minute);
    object.boolean("stop_enabled", schedule.stop_enabled);
    object.number("stop_hour", schedule.stop_hour);
    object.number("stop_minute", schedule.stop_minute);
}

void write_settings_json(const Settings& s, std::string& out) {
    JsonObjectWriter object(out);
    // Writes download_dir and, for a path that is not valid UTF-8, download_dir_bytes straight
    // after it. A reader therefore meets the text before the annex that is checked against it.
    write_json_path(object, "download_dir", s.download_dir);
    object.boolean("category_folders", s.category_folders);
    object.number("max_concurrent", s.max_concurrent);
    object.number("connections", s.connections);
    object.number("speed_limit_kib", s.speed_limit_kib);
    object.number("max_retries", s.max_retries);
    object.boolean("clipboard_monitor", s.clipboard_monitor);
    object.boolean("confirm_browser_downloads", s.confirm_browser_downloads);
    object.boolean("confirm_clipboard_downloads", s.confirm_clipboard_downloads);
    object.boolean("quick_popup", s.quick_popup);
    object.boolean("finish_popup", s.finish_popup);
    object.boolean("video_popup", s.video_popup);
    // key returns the buffer right after "schedule":, and the nested writer's destructor closes
    // the inner object before the next key is written.
    write_schedule_json(s.schedule, object.key("schedule"));
    object.boolean("vibrancy", s.vibrancy);
    object.number("theme", s.theme);
    object.number("dark_style", s.dark_style);
    object.number("accent", s.accent);
    object.boolean("reduce_motion", s.reduce_motion);
    // A non-finite scale is written as 1.0 here too, so the value written is always a number.
    object.key("ui_scale") += shortest_text(std::isfinite(s.ui_scale) ? s.ui_scale : kDefaultUiScale);
    object.string("media_cookies_browser", s.media_cookies_browser);
    object.boolean("bond_networks", s.bond_networks);
    // Each network name goes through the same UTF-8 replacement as any other string.
    append_json_array(object.key("networks"), s.networks,
                      [](const std::string& name, std::string& text) { append_json_string(text, name); });
    object.string("user_agent", s.user_agent);
}

// Returns a member-wise copy made by Settings' copy constructor.
Settings clone_settings(const Settings& settings) { return settings; }

}  // namespace qvn
