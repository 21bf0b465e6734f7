/*
 * Reads an AddRequest from the members of a JSON object. Both overloads flatten the object into
 * key and value views and pass them to read_members. read_members maps each key to a field through
 * kFieldKeys, rejects a repeated field, reads each value by its field's type and finally requires
 * url. The enumerator values index kFieldKeys, so the two must stay in the same order.
 */
#include "model/add_request.hpp"

#include <array>
#include <bitset>
#include <utility>
#include <vector>

#include "model/json/json_texts.hpp"

namespace qvn {
namespace {

using nlohmann::json;

// Entry i is the JSON key of the field whose enumerator value is i.
constexpr std::array<std::string_view, 8> kFieldKeys{
    "url", "filename", "referrer", "cookies", "userAgent", "media", "from", "silent",
};

// Points into the message or json value, which must outlive the list of views.
struct MemberView {
    std::string_view key;
    const json* value;
};

Result<std::optional<std::string>> read_optional_text(const json& value) {
    // JSON null leaves an optional text field empty, the same as an absent key.
    if (value.is_null()) return std::optional<std::string>{};
    if (!value.is_string()) return fail(invalid_type_error(value, "a string"));
    return std::optional<std::string>{value.get<std::string>()};
}

Result<bool> read_flag(const json& value) {
    if (!value.is_boolean()) return fail(invalid_type_error(value, "a boolean"));
    return value.get<bool>();
}

// url is read at once and must be a string, null included as a failure; each other field only
// picks a target here and is read after the switch.
Result<void> read_field(AddRequestField field, const json& value, AddRequest& request) {
    std::optional<std::string>* text = nullptr;
    bool* flag = nullptr;
    switch (field) {
        case AddRequestField::Url:
            if (!value.is_string()) return fail(invalid_type_error(value, "a string"));
            request.url = value.get<std::string>();
            return {};
        case AddRequestField::Filename: text = &request.filename; break;
        case AddRequestField::Referrer: text = &request.referrer; break;
        case AddRequestField::Cookies: text = &request.cookies; break;
        case AddRequestField::UserAgent: text = &request.user_agent; break;
        case AddRequestField::From: text = &request.from; break;
        case AddRequestField::Media: flag = &request.media; break;
        case AddRequestField::Silent: flag = &request.silent; break;
    }
    // A non-null text means a text field; otherwise flag points at one of the two flag fields.
    if (text != nullptr) {
        auto read = read_optional_text(value);
        if (!read) return fail(std::move(read).error());
        *text = std::move(*read);
    } else {
        auto read = read_flag(value);
        if (!read) return fail(std::move(read).error());
        *flag = *read;
    }
    return {};
}

Result<AddRequest> read_members(const std::vector<MemberView>& members) {
    AddRequest request;
    // One bit per field, so a key seen twice fails even when both values are valid.
    std::bitset<kFieldKeys.size()> seen;
    for (const auto& member : members) {
        const auto field = identify_add_request_field(member.key);
        // Unknown keys are skipped before the repeat check, so they may repeat freely.
        if (!field) continue;
        const auto index = static_cast<std::size_t>(*field);
        if (seen[index]) return fail(duplicate_field_message(member.key));
        seen[index] = true;
        // The first bad value ends the read; later members are not checked.
        if (auto read = read_field(*field, *member.value, request); !read) {
            return fail(std::move(read).error());
        }
    }
    // Only url is required; every other field keeps its default when absent.
    if (!seen[static_cast<std::size_t>(AddRequestField::Url)]) return fail(missing_field_message("url"));
    return request;
}

Failure<std::string> not_a_record(const json& value) {
    return fail(invalid_type_error(value, "struct AddRequest"));
}

}  // namespace

// Linear search; the index found is cast straight to the enum.
std::optional<AddRequestField> identify_add_request_field(std::string_view key) {
    for (std::size_t i = 0; i < kFieldKeys.size(); ++i) {
        if (kFieldKeys[i] == key) return static_cast<AddRequestField>(i);
    }
    return std::nullopt;
}

Result<AddRequest> read_add_request(const JsonMessage& message) {
    if (!message.value.is_object()) return not_a_record(message.value);
    std::vector<MemberView> members;
    members.reserve(message.members.size());
    // The views point into message.members, which stays alive for the whole read.
    for (const auto& member : message.members) members.push_back({member.key, &member.value});
    return read_members(members);
}

Result<AddRequest> read_add_request(const json& value) {
    if (!value.is_object()) return not_a_record(value);
    std::vector<MemberView> members;
    members.reserve(value.size());
    // nlohmann::json iterates object keys in sorted order, so when several values are bad, the
    // error reported is the one of the alphabetically first key.
    for (auto it = value.begin(); it != value.end(); ++it) members.push_back({it.key(), &it.value()});
    return read_members(members);
}

}  // namespace qvn
