/*
 * Writes and reads the install record as JSON. Writing puts fixed product fields first, then the
 * paths and installed names from an InstallRecord. Reading accepts only an object with the right
 * DisplayName and an InstalledNames array of strings. It recovers the icon, location and names,
 * but not the executable or the size.
 */
#include "installer/install_record.hpp"

#include <nlohmann/json.hpp>

#include "model/text/utf8.hpp"
#include "platform/files/whole_file.hpp"

namespace qvn {
namespace {

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

std::uint32_t estimated_size_kib(const std::filesystem::path& executable) {
    std::error_code error;
    const auto size = std::filesystem::file_size(executable, error);
    if (error) return 0;
    // Integer division drops the remainder, so 5000 bytes give 4.
    return static_cast<std::uint32_t>(size / 1024);
}

std::string install_record_text(const InstallRecord& record) {
    nlohmann::ordered_json json;
    json["DisplayName"] = "Quorvane";
    json["DisplayVersion"] = "0.3.0";
    json["Publisher"] = "Quorvane";
    // Every path goes through make_valid, because the JSON library throws when dumping a string
    // that is not valid UTF-8.
    json["DisplayIcon"] = utf8::make_valid(record.display_icon);
    json["InstallLocation"] = utf8::make_valid(record.install_location);
    // The executable path is quoted so a path containing spaces stays one argument.
    json["UninstallString"] = utf8::make_valid(quoted(record.executable) + " --uninstall");
    json["QuietUninstallString"] = utf8::make_valid(quoted(record.executable) + " --uninstall --silent");
    json["NoModify"] = 1;
    json["NoRepair"] = 1;
    json["EstimatedSize"] = record.estimated_size_kib;
    nlohmann::json names = nlohmann::json::array();
    for (const auto& name : record.installed_names) names.push_back(utf8::make_valid(name));
    json["InstalledNames"] = names;
    return json.dump(2) + "\n";
}

std::optional<InstallRecord> read_install_record(const std::filesystem::path& file) {
    const auto text = read_whole_file(file);
    if (!text) return std::nullopt;
    // With exceptions turned off, unparsable text yields a discarded value. That value is not an
    // object, so the function returns nothing.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object() || json.value("DisplayName", "") != "Quorvane") return std::nullopt;
    const auto names = json.find("InstalledNames");
    if (names == json.end() || !names->is_array()) return std::nullopt;
    InstallRecord record;
    record.display_icon = json.value("DisplayIcon", "");
    record.install_location = json.value("InstallLocation", "");
    for (const auto& name : *names) {
        // A single non-string name rejects the whole record instead of being skipped.
        if (!name.is_string()) return std::nullopt;
        record.installed_names.push_back(name.get<std::string>());
    }
    return record;
}

}  // namespace qvn
