/*
 * Maps a file name to a Category by looking its lower-cased last extension up in a fixed table of
 * extension rows. The table is scanned front to back and the first equal row wins, so each
 * extension should appear once. kLongestExtension must be at least the length of the longest row,
 * or that row can never match.
 */
#include "model/categories.hpp"

#include <array>
#include <string>

namespace qvn {
namespace {

struct ExtensionRow {
    std::string_view extension;
    Category category;
};

// Rows run roughly from short to long extensions, but the lookup scans them all, so order only
// changes how many rows are compared.
constexpr std::array kExtensions{
    ExtensionRow{"ts", Category::Video},        ExtensionRow{"md", Category::Documents},
    ExtensionRow{"7z", Category::Compressed},   ExtensionRow{"gz", Category::Compressed},
    ExtensionRow{"xz", Category::Compressed},

    ExtensionRow{"mp4", Category::Video},       ExtensionRow{"mkv", Category::Video},
    ExtensionRow{"avi", Category::Video},       ExtensionRow{"mov", Category::Video},
    ExtensionRow{"wmv", Category::Video},       ExtensionRow{"flv", Category::Video},
    ExtensionRow{"m4v", Category::Video},       ExtensionRow{"mpg", Category::Video},
    ExtensionRow{"3gp", Category::Video},

    ExtensionRow{"mp3", Category::Music},       ExtensionRow{"wav", Category::Music},
    ExtensionRow{"aac", Category::Music},       ExtensionRow{"ogg", Category::Music},
    ExtensionRow{"m4a", Category::Music},       ExtensionRow{"wma", Category::Music},

    ExtensionRow{"pdf", Category::Documents},   ExtensionRow{"doc", Category::Documents},
    ExtensionRow{"xls", Category::Documents},   ExtensionRow{"ppt", Category::Documents},
    ExtensionRow{"txt", Category::Documents},   ExtensionRow{"rtf", Category::Documents},
    ExtensionRow{"odt", Category::Documents},   ExtensionRow{"ods", Category::Documents},
    ExtensionRow{"csv", Category::Documents},

    ExtensionRow{"zip", Category::Compressed},  ExtensionRow{"rar", Category::Compressed},
    ExtensionRow{"tar", Category::Compressed},  ExtensionRow{"bz2", Category::Compressed},
    ExtensionRow{"tgz", Category::Compressed},  ExtensionRow{"zst", Category::Compressed},
    ExtensionRow{"iso", Category::Compressed},  ExtensionRow{"dmg", Category::Compressed},
    ExtensionRow{"img", Category::Compressed},

    ExtensionRow{"exe", Category::Programs},    ExtensionRow{"msi", Category::Programs},
    ExtensionRow{"apk", Category::Programs},    ExtensionRow{"deb", Category::Programs},
    ExtensionRow{"rpm", Category::Programs},    ExtensionRow{"pkg", Category::Programs},
    ExtensionRow{"bin", Category::Programs},    ExtensionRow{"run", Category::Programs},
    ExtensionRow{"jar", Category::Programs},

    ExtensionRow{"jpg", Category::Images},      ExtensionRow{"png", Category::Images},
    ExtensionRow{"gif", Category::Images},      ExtensionRow{"bmp", Category::Images},
    ExtensionRow{"svg", Category::Images},      ExtensionRow{"tif", Category::Images},

    ExtensionRow{"webm", Category::Video},      ExtensionRow{"mpeg", Category::Video},
    ExtensionRow{"flac", Category::Music},      ExtensionRow{"opus", Category::Music},
    ExtensionRow{"aiff", Category::Music},      ExtensionRow{"docx", Category::Documents},
    ExtensionRow{"xlsx", Category::Documents},  ExtensionRow{"pptx", Category::Documents},
    ExtensionRow{"epub", Category::Documents},  ExtensionRow{"msix", Category::Programs},
    ExtensionRow{"jpeg", Category::Images},     ExtensionRow{"webp", Category::Images},
    ExtensionRow{"tiff", Category::Images},     ExtensionRow{"heic", Category::Images},
    ExtensionRow{"avif", Category::Images},

    ExtensionRow{"appimage", Category::Programs},
};

// The longest extension in the table; longer ones cannot match, so they are not copied.
constexpr std::size_t kLongestExtension = 8;

}  // namespace

// Only the text after the last dot counts: "a.tar.gz" is Compressed through "gz", and ".bashrc"
// looks up "bashrc" and is Other.
Category category_for_file_name(std::string_view name) {
    const auto dot = name.rfind('.');
    // A name without any dot is Other.
    if (dot == std::string_view::npos) return Category::Other;
    const auto extension = name.substr(dot + 1);
    // A trailing dot gives an empty extension; the length check also comes before the copy, so
    // "x.download" (8 letters) is copied and simply not found, while a 9-letter extension stops
    // here.
    if (extension.empty() || extension.size() > kLongestExtension) return Category::Other;

    // Only A to Z are lowered: "Movie.MP4" finds "mp4" and is Video; non-ASCII bytes stay as they
    // are and match no row.
    std::string lowered(extension);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const auto& row : kExtensions) {
        if (row.extension == lowered) return row.category;
    }
    return Category::Other;
}

}  // namespace qvn
