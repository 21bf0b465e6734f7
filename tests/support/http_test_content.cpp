#include "support/http_test_content.hpp"

namespace qvn::test {
namespace {

// splitmix64: cheap, well mixed, so shifted or swapped ranges never compare equal by accident.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Each 8-byte word of the content is one hash of its word index and the seed.
std::uint64_t word_at(std::uint64_t seed, std::uint64_t word_index) {
    return mix(mix(seed) ^ word_index);
}

}  // namespace

void fill_content(std::uint64_t seed, std::uint64_t offset, std::span<char> out) {
    std::size_t i = 0;
    while (i < out.size()) {
        const std::uint64_t position = offset + i;
        const std::uint64_t word = word_at(seed, position / 8);
        for (unsigned byte = position % 8; byte < 8 && i < out.size(); ++byte, ++i) {
            out[i] = static_cast<char>((word >> (byte * 8)) & 0xff);
        }
    }
}

std::string expected_bytes(std::uint64_t seed, std::uint64_t offset, std::uint64_t length) {
    std::string bytes(length, '\0');
    fill_content(seed, offset, bytes);
    return bytes;
}

}  // namespace qvn::test
