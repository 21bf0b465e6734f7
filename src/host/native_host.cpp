/*
 * Serves the browser's native messaging over standard streams. Each frame is a 4-byte
 * little-endian length followed by a JSON body, which is parsed and passed to Forwarder; the reply
 * goes back as a frame of the same shape. Forwarder sends each message to the running instance
 * over IPC. When no instance answers, it starts one and retries until the start wait runs out, but
 * pings are answered at once. A frame that cannot be read ends the loop, while a malformed message
 * gets an error reply and the loop goes on.
 */
#include "host/native_host.hpp"

#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "host/ipc/ipc_client.hpp"
#include "model/json/json_message.hpp"
#include "platform/network/socket.hpp"
#include "platform/processes/process.hpp"

namespace qvn {

namespace {

using nlohmann::json;

json error_reply(const char* text) { return {{"ok", false}, {"error", text}}; }

// A frame the host may read but the instance may not: its IPC takes at most 1 MiB a connection.
constexpr const char* kTooLargeError = "message too large: Quorvane takes at most 1 MiB";

std::optional<std::string> read_frame(std::istream& input) {
    std::array<unsigned char, 4> prefix{};
    if (!input.read(reinterpret_cast<char*>(prefix.data()), prefix.size())) return std::nullopt;
    // Little-endian: the prefix bytes 10 00 00 00 give a length of 16.
    std::uint32_t length = std::uint32_t{prefix[0]} | std::uint32_t{prefix[1]} << 8 |
                           std::uint32_t{prefix[2]} << 16 | std::uint32_t{prefix[3]} << 24;
    // Past the limit nothing more is read, so the host stops rather than skipping the body.
    if (length > kMaxNativeMessageLength) return std::nullopt;
    std::string body(length, '\0');
    // A zero length gives an empty body without a read.
    if (length > 0 && !input.read(body.data(), length)) return std::nullopt;
    return body;
}

void write_frame(std::ostream& output, const json& reply) {
    // The replace handler substitutes invalid UTF-8 in strings instead of throwing, so dumping the
    // reply does not fail on bad text.
    std::string body = reply.dump(-1, ' ', false, json::error_handler_t::replace);
    auto length = static_cast<std::uint32_t>(body.size());
    std::array<char, 4> prefix{static_cast<char>(length & 0xFF), static_cast<char>(length >> 8 & 0xFF),
                               static_cast<char>(length >> 16 & 0xFF), static_cast<char>(length >> 24 & 0xFF)};
    output.write(prefix.data(), prefix.size());
    output.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Flushed after each frame, so the browser gets every reply at once.
    output.flush();
}

bool is_ping(const json& message) {
    // find is called only on an object; anything else compares as not found.
    auto type = message.is_object() ? message.find("type") : message.end();
    return message.is_object() && type != message.end() && *type == "ping";
}

class Forwarder {
public:
    Forwarder(const NativeHostEnvironment& environment)
        : environment_(environment), clock_(environment.clock ? *environment.clock : SystemClock::instance()) {}

    json reply_to(const json& message) {
        Result<json, IpcFailure> reply = forward(message);
        if (reply) return std::move(*reply);
        // TooLarge and NoValidReply concern the message or a reached instance, so starting an
        // instance would not help. Only the other failures lead on to a start.
        if (reply.error() == IpcFailure::TooLarge) return error_reply(kTooLargeError);
        if (reply.error() == IpcFailure::NoValidReply) return error_reply("Quorvane did not answer");
        // A ping only asks whether an instance runs, so it does not start one.
        if (is_ping(message)) return error_reply("Quorvane is not running");

        environment_.start_instance ? environment_.start_instance() : start_background_instance();
        // A default stop_token can never be stopped, so every sleep runs its full interval.
        std::stop_token never;
        Clock::time_point started = clock_.now();
        // With the default timing, 10000 ms of waiting and 250 ms intervals give about 40 retries.
        // Each retry may itself wait up to the 5000 ms reply timeout.
        while (clock_.now() - started < environment_.timing.start_wait) {
            clock_.sleep_for(never, environment_.timing.retry_interval);
            reply = forward(message);
            if (reply) return std::move(*reply);
            if (reply.error() == IpcFailure::TooLarge) return error_reply(kTooLargeError);
            if (reply.error() == IpcFailure::NoValidReply) return error_reply("Quorvane did not answer");
        }
        return error_reply("Quorvane could not be started");
    }

private:
    Result<json, IpcFailure> forward(const json& message) {
        // data_folder is called on every attempt, so each retry reads the current folder.
        return exchange_ipc_message(environment_.data_folder(), message, environment_.timing.reply_timeout);
    }

    const NativeHostEnvironment& environment_;
    Clock& clock_;
};

}  // namespace

void run_native_messaging_host(std::istream& input, std::ostream& output, const NativeHostEnvironment& environment) {
    ignore_sigpipe();  // a browser that closes our output must not kill the host mid-write
    Forwarder forwarder(environment);
    while (std::optional<std::string> body = read_frame(input)) {
        Result<JsonMessage> message = parse_json_message(*body);
        // Only an object (or null, read as an empty one) can carry the token to the instance.
        if (!message || !(message->value.is_object() || message->value.is_null())) {
            write_frame(output, error_reply("bad message"));
            continue;
        }
        write_frame(output, forwarder.reply_to(message->value));
    }
}

void start_background_instance() {
    std::optional<std::filesystem::path> executable = current_executable_path();
    // With no path to itself nothing is started, and the caller's retries run out into "could not
    // be started".
    if (!executable) return;
    reap_children_automatically();
    (void)spawn_detached(*executable, {"--background"});
}

}  // namespace qvn
