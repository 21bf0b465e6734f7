#pragma once
// The browsers whose sign-in cookies the video tool can read, as the Video & Audio card offers them.

#include <array>
#include <string_view>

namespace qvn {

struct CookieBrowserChoice {
    std::string_view value;  // what `media_cookies_browser` stores and the video tool receives
    std::string_view label;
};

inline constexpr std::array<CookieBrowserChoice, 8> kCookieBrowserChoices{{
    {"", "None"},
    {"firefox", "Firefox"},
    {"chrome", "Chrome"},
    {"edge", "Edge"},
    {"brave", "Brave"},
    {"opera", "Opera"},
    {"vivaldi", "Vivaldi"},
    {"safari", "Safari"},
}};

// The label of the choice whose value equals `stored` byte for byte; "None" when none does.
std::string_view cookie_browser_label(std::string_view stored);

}  // namespace qvn
