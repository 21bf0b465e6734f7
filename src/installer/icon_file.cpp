/*
 * Renders the logo for the current theme as a PNG and names it after the CRC-32 of its bytes. It
 * then clears other "app-*.png" icons from the folder and writes the new file, so a single icon
 * remains.
 */
#include "installer/icon_file.hpp"

#include <zlib.h>

#include <fmt/core.h>

#include "integration/file_bytes.hpp"
#include "logo/logo.hpp"
#include "logo/png.hpp"

namespace qvn {
namespace {

constexpr int kIconSize = 256;

void remove_other_icons(const std::filesystem::path& folder, const std::string& keep) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == keep || !name.starts_with("app-") || !name.ends_with(".png")) continue;
        std::error_code type_error;
        if (it->is_regular_file(type_error)) std::filesystem::remove(it->path(), type_error);
    }
}

}  // namespace

std::string icon_file_name(const std::string& png) {
    // The CRC starts from 0, so the same bytes always give the same name. For example, a checksum
    // of 0x1a2b is formatted as "app-00001a2b.png".
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data()), static_cast<uInt>(png.size()));
    return fmt::format("app-{:08x}.png", static_cast<std::uint32_t>(crc));
}

std::filesystem::path write_icon_file(const std::filesystem::path& folder, bool dark) {
    const auto bytes = encode_logo_png(kIconSize, dark ? kLogoDark : kLogoLight);
    const std::string png(bytes.begin(), bytes.end());
    const std::string name = icon_file_name(png);
    remove_other_icons(folder, name);
    const auto icon = folder / name;
    (void)write_file_bytes(icon, png);  // the entries point at it all the same
    return icon;
}

}  // namespace qvn
