/*
 * Writes, reads and removes the small file that names the running instance's loopback port and
 * request token. Writing formats "port token" and hands it to write_private_file. Reading takes
 * the whole file and refuses invalid UTF-8. It then splits the text into words on ASCII and
 * Unicode white space and parses the first word as the port. Removal reads the file back and
 * compares tokens first, so it relies on the reader accepting what the writer produced.
 */
#include "host/ipc/port_file.hpp"

#include <charconv>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "model/text/utf8.hpp"
#include "platform/files/file_removal.hpp"
#include "platform/files/durable_file.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {

namespace {

// ASCII white space and the Unicode white space characters that can appear in UTF-8 text.
std::size_t whitespace_length(std::string_view text, std::size_t at) {
    static constexpr std::string_view kMultiByte[] = {
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
        "\xE2\x81\x9F", "\xE3\x80\x80",
    };
    char c = text[at];
    // The range from tab to carriage return covers tab, line feed, vertical tab, form feed and
    // carriage return.
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    std::string_view rest = text.substr(at);
    for (std::string_view space : kMultiByte) {
        if (rest.starts_with(space)) return space.size();
    }
    // This test runs after the table, so the sequences starting with the same two bytes that the
    // table lists have already returned there.
    if (rest.size() >= 3 && rest.starts_with("\xE2\x80") && static_cast<unsigned char>(rest[2]) >= 0x80 &&
        static_cast<unsigned char>(rest[2]) <= 0x8A) {
        return 3;  // U+2000 to U+200A
    }
    // Zero means the byte at `at` starts a word; split_words uses it as the false case of its
    // tests.
    return 0;
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // A whole white space sequence is skipped at once, so a multi-byte space never becomes
        // part of a word.
        if (std::size_t space = whitespace_length(text, at)) {
            at += space;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && whitespace_length(text, end) == 0) ++end;
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// from_chars takes no sign, so one leading '+' is stripped here. A second sign, as in "++1" or
// "+-1", is then refused.
std::optional<std::uint16_t> parse_port(std::string_view word) {
    if (word.starts_with('+')) word.remove_prefix(1);
    if (word.empty() || word.front() == '+' || word.front() == '-') return std::nullopt;
    std::uint16_t port = 0;
    // Into a uint16_t, "70000" is out of range and gives nothing. "80x" leaves `end` short of the
    // word's end and is refused too.
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), port);
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    return port;
}

}  // namespace

Result<void> write_ipc_port_file(const std::filesystem::path& data_folder, const IpcEndpoint& endpoint) {
    // The reader keeps only the second word, so a token that holds white space would not read back
    // equal.
    return write_private_file(data_folder / kIpcPortFileName, fmt::format("{} {}", endpoint.port, endpoint.token));
}

std::optional<IpcEndpoint> read_ipc_port_file(const std::filesystem::path& data_folder) {
    std::optional<std::string> text = read_whole_file(data_folder / kIpcPortFileName);
    // UTF-8 is checked before splitting because whitespace_length matches raw byte prefixes.
    if (!text || !utf8::is_valid(*text)) return std::nullopt;
    std::vector<std::string_view> words = split_words(*text);
    if (words.empty()) return std::nullopt;
    std::optional<std::uint16_t> port = parse_port(words[0]);
    if (!port) return std::nullopt;
    // Words past the second are ignored. A file that holds only a port gives an empty token.
    return IpcEndpoint{*port, words.size() > 1 ? std::string(words[1]) : std::string()};
}

void remove_ipc_port_file_if_own(const std::filesystem::path& data_folder, const std::string& token) {
    std::optional<IpcEndpoint> endpoint = read_ipc_port_file(data_folder);
    // A missing or unreadable file is left alone, and so is one that holds another instance's
    // token.
    if (endpoint && endpoint->token == token) remove_file(data_folder / kIpcPortFileName);
}

}  // namespace qvn
