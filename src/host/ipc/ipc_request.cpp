/*
 * Handles one request line on the server side. Text that is not UTF-8 or looks like HTTP is
 * refused without a reply. Otherwise the line is parsed as JSON, its token is checked, and the
 * message is decoded and dispatched to the InstanceControl. The LineOutcome tells the connection
 * whether to reply, whether to stay open and whether the client is now authorised.
 */
#include "host/ipc/ipc_request.hpp"

#include <array>

#include "host/http_address.hpp"
#include "model/text/utf8.hpp"
#include "model/json/json_message.hpp"
#include "model/settings.hpp"

namespace qvn {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// A non-object value, a missing or non-string "token", and a wrong token all fail alike.
bool carries_token(const nlohmann::json& value, std::string_view token) {
    if (!value.is_object()) return false;
    auto found = value.find("token");
    if (found == value.end() || !found->is_string()) return false;
    return tokens_match(found->get_ref<const std::string&>(), token);
}

}  // namespace

bool looks_like_http_request(std::string_view line) {
    static constexpr std::array<std::string_view, 8> kMethods{"GET ",     "POST ",   "PUT ",   "HEAD ",
                                                              "OPTIONS ", "DELETE ", "PATCH ", "CONNECT "};
    for (std::string_view method : kMethods) {
        if (line.starts_with(method)) return true;
    }
    return false;
}

bool tokens_match(std::string_view given, std::string_view expected) {
    // A length mismatch sets a bit up front. The loop still walks every byte of `given`, padding
    // `expected` with zero bytes, so the time depends only on the given length. For example, with
    // given "abc" and expected "ab", the difference starts at 1 and 'c' is compared with '\0'.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < given.size(); ++i) {
        char wanted = i < expected.size() ? expected[i] : '\0';
        difference |= static_cast<unsigned char>(given[i] ^ wanted);
    }
    return difference == 0;
}

IpcReply act_on_msg(const Msg& msg, InstanceControl& instance, DelayedExit& delayed_exit) {
    return std::visit(
        Overloaded{
            [](const ipc::Ping&) { return IpcReply::with_version(kProductVersion); },
            [&](const ipc::Show&) {
                instance.show_window();
                return IpcReply::success();
            },
            [&](const ipc::Quit&) {
                instance.request_quit();
                // Besides setting the quit flag, this starts the delayed exit, which later ends
                // the process without the orderly end.
                delayed_exit.start();
                return IpcReply::success();
            },
            [&](const ipc::Settings&) { return IpcReply::with_video_popup(instance.video_popup()); },
            [&](const ipc::Setpopup& setpopup) {
                instance.set_video_popup_and_save(setpopup.on);
                return IpcReply::success();
            },
            [&](const ipc::Add& add) {
                if (!is_http_address(add.request.url)) return IpcReply::failure("unsupported URL");
                // Only "cli" maps to "manual"; any other `from` value, an empty one included, is
                // treated as "browser".
                std::string source = add.request.from == "cli" ? "manual" : "browser";
                instance.submit_add(add.request, std::move(source));
                return IpcReply::success();
            },
        },
        msg);
}

LineOutcome handle_ipc_line(std::string_view line, std::string_view token, InstanceControl& instance,
                            DelayedExit& delayed_exit) {
    // Lines that are not UTF-8 or look like HTTP get no reply at all, which closes the connection.
    if (!utf8::is_valid(line) || looks_like_http_request(line)) return {std::nullopt, false};
    Result<JsonMessage> message = parse_json_message(line);
    // Bad JSON gets a reply and keeps the connection open, while a missing or wrong token gets a
    // reply and closes it.
    if (!message) return {IpcReply::failure("bad json"), true};
    if (!carries_token(message->value, token)) return {IpcReply::failure("unauthorized"), false};
    Result<Msg> msg = deserialize_msg(*message);
    if (!msg) return {IpcReply::failure(msg.error()), true, true};
    return {act_on_msg(*msg, instance, delayed_exit), true, true};
}

}  // namespace qvn
