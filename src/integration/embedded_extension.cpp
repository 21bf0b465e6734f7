/*
 * Embeds the extension's text files in the executable's read-only data with assembler .incbin, and
 * exposes each one as a string_view running from its start label to its end label. The view
 * excludes the zero byte placed after each file, and the data lives for the whole run.
 */
#include "integration/embedded_extension.hpp"

// QVN_EXTENSION_DIR is set by the build to the source folder of the extension.
#define QVN_EMBED_FILE(symbol, file)                   \
    asm(".section .rodata\n"                           \
        ".balign 16\n"                                 \
        ".global " #symbol "_start\n" #symbol          \
        "_start:\n"                                    \
        ".incbin \"" QVN_EXTENSION_DIR "/" file "\"\n" \
        ".global " #symbol "_end\n" #symbol "_end:\n"  \
        ".byte 0\n"                                    \
        ".previous\n")

// Each use emits a 16-byte-aligned block in .rodata with a global start label, the file's bytes, a
// global end label and a trailing zero byte, then .previous returns to the section in use before.
QVN_EMBED_FILE(qvn_ext_manifest, "manifest.json");
QVN_EMBED_FILE(qvn_ext_background, "background.js");
QVN_EMBED_FILE(qvn_ext_popup_html, "popup.html");
QVN_EMBED_FILE(qvn_ext_popup_js, "popup.js");
QVN_EMBED_FILE(qvn_ext_content, "content.js");

extern "C" {
// The labels are declared as C arrays so the C++ code can take their addresses; their names must
// match the ones built by the macro.
extern const char qvn_ext_manifest_start[];
extern const char qvn_ext_manifest_end[];
extern const char qvn_ext_background_start[];
extern const char qvn_ext_background_end[];
extern const char qvn_ext_popup_html_start[];
extern const char qvn_ext_popup_html_end[];
extern const char qvn_ext_popup_js_start[];
extern const char qvn_ext_popup_js_end[];
extern const char qvn_ext_content_start[];
extern const char qvn_ext_content_end[];
}

namespace qvn {
namespace {

std::string_view between(const char* start, const char* end) {
    // The length is the distance from start to end, so the zero byte after the end label is never
    // part of the view.
    return {start, static_cast<std::size_t>(end - start)};
}

}  // namespace

std::string_view embedded_manifest_json() { return between(qvn_ext_manifest_start, qvn_ext_manifest_end); }
std::string_view embedded_background_js() { return between(qvn_ext_background_start, qvn_ext_background_end); }
std::string_view embedded_popup_html() { return between(qvn_ext_popup_html_start, qvn_ext_popup_html_end); }
std::string_view embedded_popup_js() { return between(qvn_ext_popup_js_start, qvn_ext_popup_js_end); }
std::string_view embedded_content_js() { return between(qvn_ext_content_start, qvn_ext_content_end); }

}  // namespace qvn
