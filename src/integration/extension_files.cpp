/*
 * Builds the extension's file set once, the five embedded text files plus the logo as PNG at four
 * sizes, and writes it into a folder, skipping files that already hold the same bytes. On success
 * it returns the folder's path as text without a Windows verbatim prefix.
 */
#include "integration/extension_files.hpp"

#include "integration/embedded_extension.hpp"
#include "integration/file_bytes.hpp"
#include "logo/logo.hpp"
#include "logo/png.hpp"

namespace qvn {
namespace {

std::string logo_png(int size) {
    const auto png = encode_logo_png(size, kLogoLight);
    return {png.begin(), png.end()};
}

std::vector<ExtensionFile> make_extension_files() {
    std::vector<ExtensionFile> files = {
        {"manifest.json", std::string(embedded_manifest_json())},
        {"background.js", std::string(embedded_background_js())},
        {"popup.html", std::string(embedded_popup_html())},
        {"popup.js", std::string(embedded_popup_js())},
        {"content.js", std::string(embedded_content_js())},
    };
    // Gives icons/16.png, icons/32.png, icons/48.png and icons/128.png, each drawn with the light
    // logo colors.
    for (const int size : {16, 32, 48, 128}) {
        files.push_back({"icons/" + std::to_string(size) + ".png", logo_png(size)});
    }
    return files;
}

}  // namespace

const std::vector<ExtensionFile>& extension_files() {
    // The set is built on the first call and shared afterwards; the language makes that first
    // initialization run once even across threads.
    static const std::vector<ExtensionFile> files = make_extension_files();
    return files;
}

Result<std::string, std::error_code> write_extension_files(const std::filesystem::path& folder) {
    for (const auto& file : extension_files()) {
        const auto target = folder / file.relative_name;
        // Unchanged files are not rewritten; the first failing folder creation or write returns
        // its error, and the files written before it stay in place.
        if (file_holds(target, file.bytes)) continue;
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        if (!error) error = write_file_bytes(target, file.bytes);
        if (error) return fail(error);
    }
    return strip_verbatim_prefix(folder);
}

std::string strip_verbatim_prefix(const std::filesystem::path& path) {
    const std::string text = path.string();
    // "\\?\UNC\host\share" becomes "\\host\share" and "\\?\C:\x" becomes "C:\x"; any other path is
    // returned unchanged.
    if (text.size() >= 8 && text.starts_with(R"(\\?\UNC\)")) return R"(\\)" + text.substr(8);
    if (text.size() >= 4 && text.starts_with(R"(\\?\)")) return text.substr(4);
    return text;
}

}  // namespace qvn
