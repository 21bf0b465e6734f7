/*
 * Builds the text of a desktop entry for the installed executable, with an Uninstall action. Paths
 * are first made valid UTF-8. The Exec value is then quoted as one argument and afterwards escaped
 * as a string value.
 */
#include "installer/desktop_entry.hpp"

#include <fmt/core.h>

#include "model/text/utf8.hpp"

namespace qvn {

std::string quote_exec_argument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is quoted as "" so that it stays an argument.
    const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (quote) out += '"';
    for (const char c : argument) {
        // All four characters are in kReserved, so an argument that holds one is always quoted.
        // Example: a$b becomes "a\$b".
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        // The percent sign is doubled whether quoted or not. Example: 100% becomes 100%%.
        if (c == '%') out += '%';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

std::string escape_desktop_string(std::string_view value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string build_desktop_entry(const std::filesystem::path& executable, const std::filesystem::path& icon) {
    // A desktop entry is UTF-8; a path element that is not becomes U+FFFD.
    const std::string exe = utf8::make_valid(executable.string());
    // A backslash in the path is doubled by quoting and doubled again by string escaping, so one
    // backslash becomes four in the file.
    const std::string command = escape_desktop_string(quote_exec_argument(exe));
    return fmt::format(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Quorvane\n"
        "Comment=Quorvane\n"
        "Exec={0}\n"
        "Path={1}\n"
        "Icon={2}\n"
        "Terminal=false\n"
        "Categories=Network;FileTransfer;\n"
        "StartupWMClass=quorvane\n"
        "Actions=Uninstall;\n"
        "\n"
        "[Desktop Action Uninstall]\n"
        "Name=Uninstall\n"
        "Exec={0} --uninstall\n",
        command, escape_desktop_string(utf8::make_valid(executable.parent_path().string())),
        escape_desktop_string(utf8::make_valid(icon.string())));
}

}  // namespace qvn
