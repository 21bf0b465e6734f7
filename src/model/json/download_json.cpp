/*
 * Reads and writes the JSON form of a download and of its nested segment and media records. Each
 * reader is a table of fields, pairing a key with its FieldRule and a lambda that parses that one
 * member into the record, and read_record walks the table. Enumerations go through the shared name
 * arrays, and date-times through parse_date_time and format_date_time. The writers append one
 * compact object per record through JsonObjectWriter, with keys in the order of the reader's
 * table, and leave the live fields out.
 */
#include "model/json/download_json.hpp"

#include <array>
#include <limits>

#include "model/enum_names.hpp"
#include "model/json/json_record.hpp"
#include "model/json/json_write.hpp"
#include "model/json/path_json.hpp"
#include "model/text/date_time_text.hpp"

namespace qvn {
namespace {

// The expected-type half of the error when added or finished is not a string.
constexpr std::string_view kDateTimeExpected = "an RFC 3339 formatted date and time string";

template <class Enum, std::size_t N>
bool read_enum(JsonReader& in, Enum& out, const std::array<std::string_view, N>& names) {
    std::size_t index = 0;
    if (!in.read_variant(names, index)) return false;
    // The index from read_variant equals the enumerator because each name array lists the variants
    // in enumerator order, e.g. "Paused" at index 3 is Status::Paused, which is 3.
    out = static_cast<Enum>(index);
    return true;
}

bool read_date_time(JsonReader& in, DateTime& out) {
    // The callback returns an error text to reject the string or nullopt to accept it, so out
    // changes only when the text parses.
    return in.read_string_as(kDateTimeExpected, [&](const std::string& text) -> std::optional<std::string> {
        auto parsed = parse_date_time(text);
        if (!parsed) return std::move(parsed).error();
        out = *parsed;
        return std::nullopt;
    });
}

bool read_optional_text(JsonReader& in, std::optional<std::string>& out) {
    return read_json_optional(in, out, read_json_text);
}

// The type name ends up in range errors: 300 for connections fails as a u8 instead of being cut
// down.
bool read_u64(JsonReader& in, std::uint64_t& out) { return read_json_unsigned(in, out, "u64"); }
bool read_u32(JsonReader& in, std::uint32_t& out) { return read_json_unsigned(in, out, "u32"); }
bool read_u8(JsonReader& in, std::uint8_t& out) { return read_json_unsigned(in, out, "u8"); }

bool read_segment(JsonReader& in, Segment& out) {
    static constexpr std::array<JsonField<Segment>, 3> kFields = {{
        {"start", FieldRule::Required, [](JsonReader& in, Segment& s) { return read_u64(in, s.start); }},
        {"end", FieldRule::Required, [](JsonReader& in, Segment& s) { return read_u64(in, s.end); }},
        {"pos", FieldRule::Required, [](JsonReader& in, Segment& s) { return read_u64(in, s.pos); }},
    }};
    // Every segment key is required; end may hold the all-ones unknown end, which fits a u64.
    return read_record(in, "Segment", kFields, out);
}

bool read_media_spec(JsonReader& in, MediaSpec& out) {
    using M = MediaSpec;
    static constexpr std::array<JsonField<M>, 7> kFields = {{
        {"mode", FieldRule::Required, [](JsonReader& in, M& m) { return read_enum(in, m.mode, kMediaModeNames); }},
        {"height", FieldRule::OptionalInObject,
         [](JsonReader& in, M& m) { return read_json_optional(in, m.height, read_u32); }},
        {"title", FieldRule::Required, [](JsonReader& in, M& m) { return read_json_text(in, m.title); }},
        {"kbps", FieldRule::Defaulted, [](JsonReader& in, M& m) { return read_json_optional(in, m.kbps, read_u32); }},
        {"portrait", FieldRule::Defaulted, [](JsonReader& in, M& m) { return in.read_bool(m.portrait); }},
        {"name", FieldRule::Defaulted, [](JsonReader& in, M& m) { return read_optional_text(in, m.name); }},
        {"est", FieldRule::Defaulted, [](JsonReader& in, M& m) { return read_json_optional(in, m.est, read_u64); }},
    }};
    return read_record(in, "MediaSpec", kFields, out);
}

// Wraps a table reader into the Result form.
template <class T>
Result<T> read_as_result(JsonReader& in, bool (*read)(JsonReader&, T&)) {
    T value{};
    // On failure the result carries error_text, which already includes the line and column.
    if (!read(in, value)) return fail(in.error_text());
    return value;
}

}  // namespace

bool read_download(JsonReader& in, Download& out) {
    using D = Download;
    using R = FieldRule;
    // Two keys fill dir: dir through read_json_path and dir_bytes through read_json_path_bytes.
    static constexpr std::array<JsonField<D>, 24> kFields = {{
        {"id", R::Required, [](JsonReader& in, D& d) { return read_u64(in, d.id); }},
        {"url", R::Required, [](JsonReader& in, D& d) { return read_json_text(in, d.url); }},
        {"referrer", R::Defaulted, [](JsonReader& in, D& d) { return read_optional_text(in, d.referrer); }},
        {"cookies", R::Defaulted, [](JsonReader& in, D& d) { return read_optional_text(in, d.cookies); }},
        {"user_agent", R::Defaulted, [](JsonReader& in, D& d) { return read_optional_text(in, d.user_agent); }},
        {"file_name", R::Required, [](JsonReader& in, D& d) { return read_json_text(in, d.file_name); }},
        {"name_locked", R::Defaulted, [](JsonReader& in, D& d) { return in.read_bool(d.name_locked); }},
        {"dir", R::Required, [](JsonReader& in, D& d) { return read_json_path(in, d.dir); }},
        {"category", R::Required, [](JsonReader& in, D& d) { return read_enum(in, d.category, kCategoryNames); }},
        {"total", R::OptionalInObject, [](JsonReader& in, D& d) { return read_json_optional(in, d.total, read_u64); }},
        {"downloaded", R::Required, [](JsonReader& in, D& d) { return read_u64(in, d.downloaded); }},
        {"segments", R::Defaulted, [](JsonReader& in, D& d) { return read_json_list(in, d.segments, read_segment); }},
        {"resumable", R::Required, [](JsonReader& in, D& d) { return in.read_bool(d.resumable); }},
        {"connections", R::Required, [](JsonReader& in, D& d) { return read_u8(in, d.connections); }},
        {"speed_limit", R::Defaulted, [](JsonReader& in, D& d) { return read_u64(in, d.speed_limit); }},
        {"status", R::Required, [](JsonReader& in, D& d) { return read_enum(in, d.status, kStatusNames); }},
        {"error", R::OptionalInObject, [](JsonReader& in, D& d) { return read_optional_text(in, d.error); }},
        {"added", R::Required, [](JsonReader& in, D& d) { return read_date_time(in, d.added); }},
        {"finished", R::OptionalInObject,
         [](JsonReader& in, D& d) { return read_json_optional(in, d.finished, read_date_time); }},
        {"active_ms", R::Defaulted, [](JsonReader& in, D& d) { return read_u64(in, d.active_ms); }},
        {"media", R::Defaulted, [](JsonReader& in, D& d) { return read_json_optional(in, d.media, read_media_spec); }},
        {"sched_paused", R::Defaulted, [](JsonReader& in, D& d) { return in.read_bool(d.sched_paused); }},
        {"validator", R::ObjectOnly, [](JsonReader& in, D& d) { return read_optional_text(in, d.validator); }},
        {"dir_bytes", R::ObjectOnly, [](JsonReader& in, D& d) { return read_json_path_bytes(in, d.dir); }},
    }};
    // Resets the record first, so a reused out carries no field, live ones included, from an
    // earlier read into this one.
    out = Download{};
    return read_record(in, "Download", kFields, out);
}

bool read_download_list(JsonReader& in, std::vector<Download>& out) { return read_json_list(in, out, read_download); }

Result<Download> read_download_json(JsonReader& in) { return read_as_result(in, read_download); }
Result<Segment> read_segment_json(JsonReader& in) { return read_as_result(in, read_segment); }
Result<MediaSpec> read_media_spec_json(JsonReader& in) { return read_as_result(in, read_media_spec); }

Result<MediaMode> read_media_mode_json(JsonReader& in) {
    // The template argument is given explicitly because T cannot be deduced from a lambda through
    // the function-pointer parameter, although a capture-less lambda converts to it.
    return read_as_result<MediaMode>(in, [](JsonReader& in, MediaMode& m) { return read_enum(in, m, kMediaModeNames); });
}
Result<Category> read_category_json(JsonReader& in) {
    return read_as_result<Category>(in, [](JsonReader& in, Category& c) { return read_enum(in, c, kCategoryNames); });
}
Result<Status> read_status_json(JsonReader& in) {
    return read_as_result<Status>(in, [](JsonReader& in, Status& s) { return read_enum(in, s, kStatusNames); });
}

void write_segment_json(const Segment& segment, std::string& out) {
    JsonObjectWriter object(out);
    object.number("start", segment.start);
    // The all-ones unknown end is written as the full u64 number, which read_u64 accepts on the
    // way back.
    object.number("end", segment.end);
    object.number("pos", segment.pos);
}

void write_media_spec_json(const MediaSpec& media, std::string& out) {
    JsonObjectWriter object(out);
    object.string("mode", media_mode_name(media.mode));
    object.optional_number("height", media.height);
    object.string("title", media.title);
    object.optional_number("kbps", media.kbps);
    object.boolean("portrait", media.portrait);
    object.optional_string("name", media.name);
    object.optional_number("est", media.est);
}

void write_download_json(const Download& d, std::string& out) {
    JsonObjectWriter object(out);
    object.number("id", d.id);
    object.string("url", d.url);
    object.optional_string("referrer", d.referrer);
    object.optional_string("cookies", d.cookies);
    object.optional_string("user_agent", d.user_agent);
    object.string("file_name", d.file_name);
    object.boolean("name_locked", d.name_locked);
    write_json_path(object, "dir", d.dir);
    object.string("category", category_name(d.category));
    object.optional_number("total", d.total);
    object.number("downloaded", d.downloaded);
    // key writes the key and hands back the output text, so the array follows straight after it.
    append_json_array(object.key("segments"), d.segments, write_segment_json);
    object.boolean("resumable", d.resumable);
    object.number("connections", d.connections);
    object.number("speed_limit", d.speed_limit);
    object.string("status", status_name(d.status));
    object.optional_string("error", d.error);
    object.string("added", format_date_time(d.added));
    if (d.finished) {
        object.string("finished", format_date_time(*d.finished));
    } else {
        // An absent finish time still gets its key, with a raw null value rather than being left
        // out; media below is treated the same way.
        object.key("finished") += "null";
    }
    object.number("active_ms", d.active_ms);
    if (d.media) {
        write_media_spec_json(*d.media, object.key("media"));
    } else {
        object.key("media") += "null";
    }
    object.boolean("sched_paused", d.sched_paused);
    // Live fields such as speed_bps and network_bytes are never written, so a record read back has
    // them at their defaults.
    object.optional_string("validator", d.validator);
}

// The vector copy is deep because every Download member is held by value.
std::vector<Download> clone_downloads(const std::vector<Download>& downloads) { return downloads; }

}  // namespace qvn
