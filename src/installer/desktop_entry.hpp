#pragma once
// The desktop entry that starts the installed program, with an "Uninstall" action.

#include <filesystem>
#include <string>
#include <string_view>

namespace qvn {

// One argument of an Exec key: double-quoted when it holds a reserved character, with `"`, `` ` ``,
// `$` and `\` escaped inside the quotes; `%` doubled.
std::string quote_exec_argument(std::string_view argument);

// A value of a string key: backslash, newline, tab and carriage return escaped.
std::string escape_desktop_string(std::string_view value);

// The whole entry for `executable` (working folder: its folder) with `icon` as its icon.
std::string build_desktop_entry(const std::filesystem::path& executable, const std::filesystem::path& icon);

}  // namespace qvn
