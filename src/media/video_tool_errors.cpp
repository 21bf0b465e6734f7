/*
 * Turns yt-dlp error text into a short message for the user. Known sign-in and reachability
 * phrases map to fixed messages; any other text loses its "ERROR:" prefixes, extractor tag and
 * leading label and is cut to kMessageCharacters characters. is_sign_in_error matches a wider set
 * of phrases on its own.
 */
#include "media/video_tool_errors.hpp"

#include <array>

#include "media/unicode_text.hpp"

namespace qvn {
namespace {

bool contains_any(std::string_view text, std::initializer_list<std::string_view> patterns) {
    for (std::string_view pattern : patterns) {
        if (text.find(pattern) != std::string_view::npos) return true;
    }
    return false;
}

constexpr std::size_t kMessageCharacters = 220;

}  // namespace

std::string describe_video_tool_error(std::string_view error_text) {
    // Phrases are matched on an ASCII-lowered copy, so they match in any letter case.
    const std::string lower = ascii_lower(error_text);
    if (contains_any(lower, {"--cookies", "login required", "sign in to confirm", "logged-in"})) {
        return std::string(kSignInMessage);
    }
    if (contains_any(lower, {"timed out", "unable to download webpage"})) return std::string(kUnreachableSiteMessage);

    std::string_view text = trim_unicode_space(error_text);
    constexpr std::string_view kPrefix = "ERROR:";
    while (text.substr(0, kPrefix.size()) == kPrefix) text.remove_prefix(kPrefix.size());
    text = trim_unicode_space(text);
    // Drops an extractor tag: "[site] id: " as a whole when present, else "[site] "; for example
    // "[youtube] abc: Video unavailable" becomes "abc: Video unavailable".
    if (auto at = text.find("]: "); at != std::string_view::npos) {
        text.remove_prefix(at + 3);
    } else if (auto bracket = text.find("] "); bracket != std::string_view::npos) {
        text.remove_prefix(bracket + 2);
    }
    // A leading label without blanks before ": " goes too, so "abc: Video unavailable" becomes
    // "Video unavailable", while "Sign in: x" stays because its label has a blank.
    if (auto colon = text.find(": "); colon != std::string_view::npos &&
                                      text.substr(0, colon).find(' ') == std::string_view::npos) {
        text.remove_prefix(colon + 2);
    }
    // The cut counts characters, not bytes.
    return std::string(first_characters(text, kMessageCharacters));
}

bool is_sign_in_error(std::string_view error_text) {
    return contains_any(ascii_lower(error_text),
                        {"sign in", "--cookies", "login required", "logged-in", "confirm you"});
}

}  // namespace qvn
