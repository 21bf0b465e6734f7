#pragma once
// What is behind an address before it is added: size, whether ranges work and the file name. Reads
// the response headers only.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/http/http_client.hpp"
#include "engine/locked_slot.hpp"

namespace qvn {

struct LinkInfo {
    std::optional<std::uint64_t> size;
    std::string url;  // the address as checked, before redirects
    std::optional<std::string> name;
    std::optional<std::string> error;
    bool resumable = false;

    bool operator==(const LinkInfo&) const = default;
};

// Where a running check leaves its result for the window that polls it; empty until filled.
using LinkCheckSlot = LockedSlot<LinkInfo>;

struct LinkCheckRequest {
    std::string url;
    std::optional<std::string> referrer;
    std::optional<std::string> cookies;
    std::optional<std::string> user_agent;
};

// Asks for the first byte within the client's `link_check_limit`. A server that refuses that range
// with 416 (as many do for an empty file) is asked once more without a range. Never fails: a
// failure is the `error` text.
LinkInfo check_link(const HttpClient& client, const LinkCheckRequest& request,
                    std::string_view default_user_agent, std::stop_token stop = {});

}  // namespace qvn
