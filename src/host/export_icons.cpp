/*
 * Builds the fixed list of logo files once and encodes each entry as a PNG at its pixel size or as
 * an ICO. For the export-icons role, the folder comes from the arguments and run_export_icons
 * falls back to "icons". export_icons_into then creates the folder, writes the list in order and
 * returns the first error.
 */
#include "host/export_icons.hpp"

#include <algorithm>

#include <fmt/core.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "logo/ico.hpp"
#include "logo/logo.hpp"
#include "logo/png.hpp"
#include "platform/files/whole_file.hpp"
#include "platform/result.hpp"

namespace qvn {
namespace {

std::vector<ExportedIcon> make_export_list() {
    using Format = ExportedIcon::Format;
    std::vector<ExportedIcon> icons;
    // Light comes before dark, and 1024 before 512 within each, which gives the first four
    // entries.
    for (const auto& [theme, variant] : {std::pair{"light", kLogoLight}, std::pair{"dark", kLogoDark}}) {
        for (const int size : {1024, 512}) {
            icons.push_back({fmt::format("icon-{}-{}.png", theme, size), Format::Png, size, variant});
        }
    }
    for (const int size : {16, 32, 48, 128}) {
        icons.push_back({fmt::format("ext-{}.png", size), Format::Png, size, kLogoLight});
    }
    // Size 0 is ignored for ICO entries, because encode_exported_icon does not read it for them.
    icons.push_back({"icon.ico", Format::Ico, 0, kLogoLight});
    icons.push_back({"icon-dark.ico", Format::Ico, 0, kLogoDark});
    return icons;
}

Result<void> export_icons_into(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return fail(error.message());
    }
    for (const auto& icon : exported_icons()) {
        if (auto written = write_whole_file(folder / icon.file_name, encode_exported_icon(icon)); !written) {
            return written;
        }
    }
    return {};
}

}  // namespace

const std::vector<ExportedIcon>& exported_icons() {
    // The list is built on the first call and kept for the rest of the process, so every caller
    // gets the same vector.
    static const std::vector<ExportedIcon> icons = make_export_list();
    return icons;
}

std::vector<std::uint8_t> encode_exported_icon(const ExportedIcon& icon) {
    return icon.format == ExportedIcon::Format::Ico ? write_logo_ico(icon.variant)
                                                    : encode_logo_png(icon.size, icon.variant);
}

int run_export_icons(std::optional<std::filesystem::path> folder) {
    const auto exported = export_icons_into(folder.value_or("icons"));
    if (!exported) {
        std::fprintf(stderr, "%s\n", exported.error().c_str());
        return 1;
    }
    return 0;
}

int run_export_icons_role(std::span<const std::string> arguments) {
    std::optional<std::filesystem::path> folder;
    // Only the first flag counts. A flag given as the last argument leaves the folder empty, so
    // the default is used.
    const auto flag = std::find(arguments.begin(), arguments.end(), "--export-icons");
    if (flag != arguments.end() && flag + 1 != arguments.end()) folder.emplace(*(flag + 1));
    return run_export_icons(std::move(folder));
}

}  // namespace qvn
