/*
 * Decodes a parsed JSON message into one of the six request variants by its "type" member. It
 * works on the message's raw member list so that duplicate keys can be refused. Error texts are
 * built to be sent back to the client as the reply's error.
 */
#include "host/ipc/msg.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace qvn {

namespace {

constexpr std::array<std::pair<std::string_view, MsgType>, 6> kTypes{{
    {"ping", MsgType::Ping},
    {"show", MsgType::Show},
    {"quit", MsgType::Quit},
    {"settings", MsgType::Settings},
    {"setpopup", MsgType::Setpopup},
    {"add", MsgType::Add},
}};

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

// The one member named `key`: nullptr when absent, an error when it occurs more than once.
Result<const nlohmann::json*> single_member(const JsonMessage& message, std::string_view key) {
    const nlohmann::json* found = nullptr;
    // The whole list is scanned rather than stopping at the first match, so a repeated key is
    // caught: {"type":"ping","type":"quit"} fails with duplicate field `type`.
    for (const JsonMember& member : message.members) {
        if (member.key != key) continue;
        if (found) return fail(fmt::format("duplicate field `{}`", key));
        found = &member.value;
    }
    return found;
}

Result<Msg> read_setpopup(const JsonMessage& message) {
    Result<const nlohmann::json*> on = single_member(message, "on");
    if (!on) return fail(on.error());
    if (!*on) return fail(missing_field("on"));
    if (!(*on)->is_boolean()) return fail(invalid_type_error(**on, "a boolean"));
    return Msg{ipc::Setpopup{(*on)->get<bool>()}};
}

}  // namespace

std::optional<MsgType> identify_msg_type(std::string_view tag) {
    for (const auto& [name, type] : kTypes) {
        if (name == tag) return type;
    }
    return std::nullopt;
}

Result<Msg> deserialize_msg(const JsonMessage& message) {
    // A value that is not an object, such as an array, fails before any member is looked up.
    if (!message.value.is_object()) return fail(invalid_type_error(message.value, "internally tagged enum Msg"));
    Result<const nlohmann::json*> tag = single_member(message, "type");
    if (!tag) return fail(tag.error());
    if (!*tag) return fail(missing_field("type"));
    if (!(*tag)->is_string()) return fail(invalid_type_error(**tag, "variant identifier"));
    const std::string& name = (*tag)->get_ref<const std::string&>();
    std::optional<MsgType> type = identify_msg_type(name);
    if (!type) {
        return fail(fmt::format("unknown variant `{}`, expected one of `ping`, `show`, `quit`, `settings`, "
                                "`setpopup`, `add`",
                                name));
    }
    // Variants without fields are returned at once, Setpopup reads its one field, and Add breaks
    // out so that its request is read below the switch.
    switch (*type) {
        case MsgType::Ping: return Msg{ipc::Ping{}};
        case MsgType::Show: return Msg{ipc::Show{}};
        case MsgType::Quit: return Msg{ipc::Quit{}};
        case MsgType::Settings: return Msg{ipc::Settings{}};
        case MsgType::Setpopup: return read_setpopup(message);
        case MsgType::Add: break;
    }
    // read_add_request takes the whole message, and its error text is passed through unchanged.
    Result<AddRequest> request = read_add_request(message);
    if (!request) return fail(request.error());
    return Msg{ipc::Add{std::move(*request)}};
}

}  // namespace qvn
