#pragma once
// Reading a record from its field table: object form with keys in any order, or array form with
// the fields in table order.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/json/json_reader.hpp"
#include "model/json/json_texts.hpp"

namespace qvn {

enum class FieldRule {
    Required,          // a missing key or a short array fails
    Defaulted,         // a missing key or a short array keeps the record's default
    OptionalInObject,  // a missing key means none; a short array fails
    ObjectOnly,        // a later addition of the object form: a missing key keeps the default, and
                       // the array form, whose length is fixed, has no element for it (table end only)
};

template <class Record>
struct JsonField {
    std::string_view key;
    FieldRule rule;
    bool (*read)(JsonReader&, Record&);
};

// Reads into `out`, which holds the defaults of the fields that may be missing.
template <class Record, std::size_t N>
bool read_record(JsonReader& in, std::string_view name, const std::array<JsonField<Record>, N>& fields, Record& out) {
    const auto read_object = [&](JsonReader::MapAccess& map) {
        std::bitset<N> seen;
        std::string key;
        for (;;) {
            bool done = false;
            if (!map.next_key(key, done)) return false;
            if (done) break;
            std::size_t index = 0;
            while (index < N && fields[index].key != key) ++index;
            if (index == N) {  // not a field: skipped with its value
                if (!map.colon() || !in.skip_value()) return false;
                continue;
            }
            if (seen[index]) return in.fail(duplicate_field_message(key));
            seen[index] = true;
            if (!map.colon() || !fields[index].read(in, out)) return false;
        }
        for (std::size_t index = 0; index < N; ++index) {
            if (!seen[index] && fields[index].rule == FieldRule::Required) {
                return in.fail(missing_field_message(fields[index].key));
            }
        }
        return true;
    };
    const auto read_array = [&](JsonReader::SeqAccess& seq) {
        std::size_t elements = N;
        while (elements > 0 && fields[elements - 1].rule == FieldRule::ObjectOnly) --elements;
        for (std::size_t index = 0; index < elements; ++index) {
            bool has_element = false;
            if (!seq.next_element(has_element)) return false;
            if (has_element) {
                if (!fields[index].read(in, out)) return false;
            } else if (fields[index].rule != FieldRule::Defaulted) {
                return in.fail(invalid_length_message(index, "struct " + std::string(name) + " with " +
                                                                 std::to_string(elements) + " elements"));
            }
        }
        return true;
    };
    return in.read_struct(name, read_object, read_array);
}

// Field readers shared by the records.

template <class Unsigned>
bool read_json_unsigned(JsonReader& in, Unsigned& out, std::string_view expected) {
    std::uint64_t value = 0;
    if (!in.read_unsigned(value, std::numeric_limits<Unsigned>::max(), expected)) return false;
    out = static_cast<Unsigned>(value);
    return true;
}

// null, or a value read by `read_value`.
template <class T, class ReadValue>
bool read_json_optional(JsonReader& in, std::optional<T>& out, ReadValue&& read_value) {
    bool was_null = false;
    if (!in.read_null(was_null)) return false;
    if (was_null) {
        out.reset();
        return true;
    }
    T value{};
    if (!read_value(in, value)) return false;
    out = std::move(value);
    return true;
}

// An array whose every element `read_element` reads.
template <class T>
bool read_json_list(JsonReader& in, std::vector<T>& out, bool (*read_element)(JsonReader&, T&)) {
    out.clear();
    return in.read_sequence([&] {
        T element{};
        if (!read_element(in, element)) return false;
        out.push_back(std::move(element));
        return true;
    });
}

inline bool read_json_text(JsonReader& in, std::string& out) { return in.read_string(out, "a string"); }

}  // namespace qvn
