/*
 * Builds and reads state.json as one object with three keys: the download list, the settings and
 * the next id. Each is written through the same object writer, and all three are required on
 * reading.
 */
#include "model/json/state_json.hpp"

#include <array>

#include "model/json/download_json.hpp"
#include "model/json/json_record.hpp"
#include "model/json/json_write.hpp"
#include "model/json/settings_json.hpp"

namespace qvn {

Result<std::string> write_state_json(const Persisted& state) {
    std::string out;
    // The capacity is only an estimate, 1024 bytes plus 512 per download; out still grows as
    // needed.
    out.reserve(1024 + state.downloads.size() * 512);
    {
        JsonObjectWriter object(out);
        append_json_array(object.key("downloads"), state.downloads, write_download_json);
        write_settings_json(state.settings, object.key("settings"));
        object.number("next_id", state.next_id);
    }
    return out;
}

Result<Persisted> read_state_json(std::string_view document) {
    using P = Persisted;
    static constexpr std::array<JsonField<P>, 3> kFields = {{
        {"downloads", FieldRule::Required, [](JsonReader& in, P& p) { return read_download_list(in, p.downloads); }},
        {"settings", FieldRule::Required, [](JsonReader& in, P& p) { return read_settings(in, p.settings); }},
        {"next_id", FieldRule::Required, [](JsonReader& in, P& p) { return read_json_unsigned(in, p.next_id, "u64"); }},
    }};
    JsonReader in(document);
    Persisted state;
    // finish runs only after the record is read, and checks what follows it. Either failure
    // reports the reader's error text.
    if (!read_record(in, "Persisted", kFields, state) || !in.finish()) return fail(in.error_text());
    return state;
}

}  // namespace qvn
