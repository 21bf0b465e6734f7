/*
 * Checks that category_for_file_name maps a file name to a Category by the text after its last
 * dot, in one table-driven test. Cases cover the first and last entry of each extension-length
 * group, ASCII case folding, names with several dots, and names that must fall to Other.
 */
#include "model/categories.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qvn {
namespace {

// One expectation: the input name and the category that name must map to.
struct CategoryCase {
    std::string name;
    Category expected;
};

TEST(CategoryForFileName, EveryGroupAndTheNamesThatMatchNothing) {
    // Only the part after the last dot counts, so "archive.tar.gz" is Compressed and
    // "dir.mp4/readme" is Other. Matching is exact, so a trailing space or extra letters ("a.mp4
    // ", "a.mp4x", "a.appimagex") give Other. "name." and ".bashrc" also give Other. Upper-case
    // ASCII letters match, but a non-ASCII capital is left as is.
    const CategoryCase cases[] = {
        // Each length group of the table, first and last entry.
        CategoryCase{"clip.ts", Category::Video}, CategoryCase{"notes.md", Category::Documents},
        CategoryCase{"a.7z", Category::Compressed}, CategoryCase{"a.xz", Category::Compressed},
        CategoryCase{"a.mp4", Category::Video}, CategoryCase{"a.3gp", Category::Video},
        CategoryCase{"a.mp3", Category::Music}, CategoryCase{"a.wma", Category::Music},
        CategoryCase{"a.pdf", Category::Documents}, CategoryCase{"a.csv", Category::Documents},
        CategoryCase{"a.zip", Category::Compressed}, CategoryCase{"a.img", Category::Compressed},
        CategoryCase{"a.exe", Category::Programs}, CategoryCase{"a.jar", Category::Programs},
        CategoryCase{"a.jpg", Category::Images}, CategoryCase{"a.tif", Category::Images},
        CategoryCase{"a.webm", Category::Video}, CategoryCase{"a.mpeg", Category::Video},
        CategoryCase{"a.flac", Category::Music}, CategoryCase{"a.aiff", Category::Music},
        CategoryCase{"a.docx", Category::Documents}, CategoryCase{"a.epub", Category::Documents},
        CategoryCase{"a.msix", Category::Programs}, CategoryCase{"a.jpeg", Category::Images},
        CategoryCase{"a.avif", Category::Images}, CategoryCase{"a.appimage", Category::Programs},
        // Case, several dots, and names that match nothing.
        CategoryCase{"Movie.MP4", Category::Video}, CategoryCase{"photo.JPEG", Category::Images},
        CategoryCase{"setup.AppImage", Category::Programs},
        CategoryCase{"archive.tar.gz", Category::Compressed},
        CategoryCase{"dir.mp4/readme", Category::Other}, CategoryCase{"README", Category::Other},
        CategoryCase{"name.", Category::Other}, CategoryCase{".bashrc", Category::Other},
        CategoryCase{"icon.ico", Category::Other}, CategoryCase{"page.html", Category::Other},
        CategoryCase{"a.c", Category::Other}, CategoryCase{"a.mp4x", Category::Other},
        CategoryCase{"a.appimagex", Category::Other}, CategoryCase{"", Category::Other},
        // A non-ASCII capital is not lower-cased: "MP\u00C4" must not become anything.
        CategoryCase{"a.\xC3\x84" "vi", Category::Other}, CategoryCase{"a.mp4 ", Category::Other}};
    // Each name is streamed into its failure message, so a broken case is identified among the
    // many.
    for (const auto& c : cases) EXPECT_EQ(category_for_file_name(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace qvn
