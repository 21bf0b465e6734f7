#pragma once
// A message for a user who started the program from a desktop entry, where standard error goes
// nowhere they can see: a notification through notify-send.

#include <string>
#include <string_view>

namespace qvn {

// Runs notify-send (found on `path_variable`) with the summary and body as its argv entries and
// waits for it; true when it showed the notification.
bool show_desktop_notification(const std::string& summary, const std::string& body, std::string_view path_variable);

// Tells the user `text`: as a notification with `summary` when standard error is no terminal and
// notify-send can show it, else on standard error.
void tell_user(const std::string& summary, const std::string& text);

}  // namespace qvn
