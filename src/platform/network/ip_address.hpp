#pragma once
// An IPv4 or IPv6 address as bytes, comparable and printable.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvn {

struct IpAddress {
    enum class Family : std::uint8_t { V4, V6 };

    Family family = Family::V4;
    std::array<std::uint8_t, 16> bytes{};  // IPv4 uses the first four

    static IpAddress v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    // A numeric address in its usual text form ("192.168.1.20", "fe80::1"); none for anything else.
    static std::optional<IpAddress> parse(std::string_view text);

    bool is_v4() const { return family == Family::V4; }
    std::string to_string() const;

    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

}  // namespace qvn
