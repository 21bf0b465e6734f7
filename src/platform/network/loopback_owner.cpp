#include "platform/network/loopback_owner.hpp"

#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/files/whole_file.hpp"

namespace qvn {

namespace {

// The st column's hex code for TCP_LISTEN (10).
constexpr std::string_view kListenState = "0A";

// Addresses in the tables are the raw bytes of the address in host (little-endian) words.
bool accepts_ipv4_loopback(std::string_view address_hex) {
    // Eight hex digits are an IPv4 entry and thirty-two an IPv6 one; any other length is not
    // accepted.
    if (address_hex.size() == 8) return address_hex == "0100007F" || address_hex == "00000000";
    if (address_hex.size() == 32) {
        return address_hex == "00000000000000000000000000000000" ||          // ::
               address_hex == "0000000000000000FFFF00000100007F" ||          // ::ffff:127.0.0.1
               address_hex == "0000000000000000FFFF000000000000";            // ::ffff:0.0.0.0
    }
    return false;
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Adds the owners of the matching listeners of one table; false when two owners differ.
bool collect_owners(std::string_view table, std::uint16_t port, std::optional<uid_t>& owner) {
    // Starting at the first newline drops the title row; each pass takes the text up to the next
    // newline, so a table without any newline yields no rows.
    std::size_t at = table.find('\n');  // the first line holds the column titles
    while (at != std::string_view::npos && at < table.size()) {
        std::size_t end = table.find('\n', at + 1);
        std::string_view line = table.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
        at = end;
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
        std::vector<std::string_view> words = words_of(line);
        // Short lines, such as an empty last line, and rows in any other state are skipped.
        if (words.size() < 8 || words[3] != kListenState) continue;
        std::string_view local = words[1];
        std::size_t colon = local.find(':');
        if (colon == std::string_view::npos) continue;
        unsigned local_port = 0;
        std::string_view port_hex = local.substr(colon + 1);
        // The port after the colon is hex, e.g. 1F90 is 8080; a parse error or another port skips
        // the row.
        auto parsed = std::from_chars(port_hex.data(), port_hex.data() + port_hex.size(), local_port, 16);
        if (parsed.ec != std::errc{} || local_port != port) continue;
        if (!accepts_ipv4_loopback(local.substr(0, colon))) continue;
        uid_t uid = 0;
        std::string_view uid_text = words[7];
        parsed = std::from_chars(uid_text.data(), uid_text.data() + uid_text.size(), uid);
        // An unreadable uid on a matching row makes the whole answer unknown rather than skipping
        // the row.
        if (parsed.ec != std::errc{}) return false;
        // The owner found so far, possibly from the other table, must match; rows that agree leave
        // it set.
        if (owner && *owner != uid) return false;
        owner = uid;
    }
    return true;
}

// A missing or unreadable table counts as empty, so it adds no listeners.
std::string read_table(const char* path) { return read_whole_file(path).value_or(std::string()); }

}  // namespace

std::optional<uid_t> loopback_listener_owner(std::string_view tcp_table, std::string_view tcp6_table,
                                             std::uint16_t port) {
    std::optional<uid_t> owner;
    // The tcp6 table is checked only when the tcp table agreed, and both add to the same owner.
    if (!collect_owners(tcp_table, port, owner) || !collect_owners(tcp6_table, port, owner)) {
        return std::nullopt;
    }
    return owner;
}

std::optional<uid_t> loopback_listener_owner(std::uint16_t port) {
    return loopback_listener_owner(read_table("/proc/net/tcp"), read_table("/proc/net/tcp6"), port);
}

bool loopback_listener_is_ours(std::uint16_t port) {
    std::optional<uid_t> owner = loopback_listener_owner(port);
    // No listener, or listeners of differing owners, counts as not ours.
    return owner && *owner == ::geteuid();
}

}  // namespace qvn
