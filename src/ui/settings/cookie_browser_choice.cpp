/*
 * Maps a stored browser value to its label by scanning kCookieBrowserChoices, falling back to the
 * first choice's label.
 */
#include "ui/settings/cookie_browser_choice.hpp"

namespace qvn {

std::string_view cookie_browser_label(std::string_view stored) {
    for (const CookieBrowserChoice& choice : kCookieBrowserChoices) {
        if (choice.value == stored) return choice.label;
    }
    return kCookieBrowserChoices.front().label;
}

}  // namespace qvn
