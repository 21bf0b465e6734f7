/*
 * Case-insensitive lookups, merging and value checks over the ordered HeaderMap list, all by
 * linear scans. Names compare through ASCII-only lowering, so bytes from 128 up must match exactly
 * and no locale is involved.
 */
#include "engine/http/header_map.hpp"

#include <algorithm>
#include <charconv>

namespace qvn {
namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool ascii_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> find_header(const HeaderMap& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (ascii_iequals(key, name)) return value;
    }
    return std::nullopt;
}

HeaderMap merge_headers(const HeaderMap& base, const HeaderMap& overrides) {
    HeaderMap merged = base;
    std::vector<std::string_view> replaced;
    for (const auto& [name, value] : overrides) {
        // `replaced` holds names already erased from the copy of `base`, so only the first
        // override of a name clears it and later ones append: base {Accept: a, accept: b} with
        // overrides {ACCEPT: x, Accept: y} yields {ACCEPT: x, Accept: y}. The views point into
        // `overrides`, which outlives the loop.
        const bool seen = std::any_of(replaced.begin(), replaced.end(),
                                      [&](std::string_view done) { return ascii_iequals(done, name); });
        if (!seen) {
            erase_header(merged, name);
            replaced.push_back(name);
        }
        merged.emplace_back(name, value);
    }
    return merged;
}

void erase_header(HeaderMap& headers, std::string_view name) {
    std::erase_if(headers, [&](const auto& entry) { return ascii_iequals(entry.first, name); });
}

bool is_sendable_header_value(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 32 && byte != '\t') || byte == 127;
    });
}

bool is_visible_ascii(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 32 && byte <= 126);
    });
}

std::optional<std::string> visible_ascii_header(const HeaderMap& headers, std::string_view name) {
    auto value = find_header(headers, name);
    if (value && !is_visible_ascii(*value)) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> exact_content_length(const HeaderMap& headers) {
    // Any Transfer-Encoding header, whatever its value, makes the length unknown; only the first
    // Content-Length is read.
    if (find_header(headers, "Transfer-Encoding")) return std::nullopt;
    const auto value = find_header(headers, "Content-Length");
    if (!value || value->empty()) return std::nullopt;
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
    // from_chars takes digits only and must consume every byte: "1024" gives 1024, while " 1024",
    // "+5", "12abc" or a value above 2^64 - 1 give nothing.
    if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
    return length;
}

}  // namespace qvn
