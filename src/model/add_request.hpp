#pragma once
// A request to add a download, as the browser extension, a second start of the program or the
// clipboard watcher hand it over, and its reader for the IPC "add" message.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/json/json_message.hpp"
#include "platform/result.hpp"

namespace qvn {

struct AddRequest {
    std::string url;
    std::optional<std::string> filename;
    std::optional<std::string> referrer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;  // JSON key "userAgent"
    bool media = false;                     // the sender asks for a video or audio download
    std::optional<std::string> from;        // "cli" marks a second start of the program
    bool silent = false;                    // add at once, without asking

    bool operator==(const AddRequest&) const = default;
};

enum class AddRequestField : std::size_t {
    Url = 0,
    Filename = 1,
    Referrer = 2,
    Cookies = 3,
    UserAgent = 4,
    Media = 5,
    From = 6,
    Silent = 7,
};

// The field a JSON key names (exact, case-sensitive), or none for a key the record ignores.
std::optional<AddRequestField> identify_add_request_field(std::string_view key);

// Reads the record from the members of the message's top-level object: keys in any order, unknown
// keys ("type" and "token" among them) skipped, a repeated field key fails. A message that is not
// an object fails with the invalid-type error for "struct AddRequest".
Result<AddRequest> read_add_request(const JsonMessage& message);

// The same from an already built value. Such a value has lost repeated keys, so prefer the
// message overload for input from a peer.
Result<AddRequest> read_add_request(const nlohmann::json& value);

}  // namespace qvn
