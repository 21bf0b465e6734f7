#pragma once
// Deterministic test content of any size: byte i of a body is a function of i and a seed only, so a
// server can stream gigabytes without storing them and a test can compare any slice it received.

#include <cstdint>
#include <span>
#include <string>

namespace qvn::test {

// Fills `out` with the bytes at [offset, offset + out.size()) of the content for `seed`.
void fill_content(std::uint64_t seed, std::uint64_t offset, std::span<char> out);

// The bytes at [offset, offset + length) of the content for `seed`, for comparing with what arrived.
std::string expected_bytes(std::uint64_t seed, std::uint64_t offset, std::uint64_t length);

}  // namespace qvn::test
