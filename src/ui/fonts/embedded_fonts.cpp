/*
 * Embeds three font files in the executable's read-only data at assembly time, and exposes each
 * one as a span over its bytes. The macro places a start symbol and an end symbol around an
 * .incbin of the file. The extern "C" declarations name those symbols, so the accessors build
 * spans without copying or loading anything at run time.
 */
#include "ui/fonts/embedded_fonts.hpp"

// QVN_FONT_DIR is set by the build to the folder that holds the Inter files.
#define QVN_EMBED_FILE(symbol, file)                 \
    asm(".section .rodata\n"                         \
        ".balign 16\n"                               \
        ".global " #symbol "_start\n" #symbol        \
        "_start:\n"                                  \
        ".incbin \"" QVN_FONT_DIR "/" file "\"\n"    \
        ".global " #symbol "_end\n" #symbol "_end:\n" \
        ".byte 0\n"                                  \
        ".previous\n")

QVN_EMBED_FILE(qvn_inter_regular, "Inter-Regular.otf");
QVN_EMBED_FILE(qvn_inter_semibold, "Inter-SemiBold.otf");
QVN_EMBED_FILE(qvn_inter_display_semibold, "InterDisplay-SemiBold.otf");

extern "C" {
// C linkage keeps these names unmangled, so they match the symbols the macro emits.
extern const std::uint8_t qvn_inter_regular_start[];
extern const std::uint8_t qvn_inter_regular_end[];
extern const std::uint8_t qvn_inter_semibold_start[];
extern const std::uint8_t qvn_inter_semibold_end[];
extern const std::uint8_t qvn_inter_display_semibold_start[];
extern const std::uint8_t qvn_inter_display_semibold_end[];
}

namespace qvn {

// The span runs from start to end, and end sits before the zero byte the macro appends, so that
// byte is not part of the font.
std::span<const std::uint8_t> inter_regular_font() { return {qvn_inter_regular_start, qvn_inter_regular_end}; }
std::span<const std::uint8_t> inter_semibold_font() { return {qvn_inter_semibold_start, qvn_inter_semibold_end}; }
std::span<const std::uint8_t> inter_display_semibold_font() {
    return {qvn_inter_display_semibold_start, qvn_inter_display_semibold_end};
}

}  // namespace qvn
