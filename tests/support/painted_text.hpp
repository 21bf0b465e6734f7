#pragma once
// The text a draw list holds, read back from its glyph quads: each quad's texture coordinates
// name the font and glyph it was cut from, its size gives the size the text was drawn at, and the
// glyph's own offsets give the top of the line it was laid out on. Consecutive glyphs of one font,
// size, colour and line make one painted line. Header only: it needs the toolkit, which the
// shared support library does not link.

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"

namespace qvn::test {

struct PaintedLine {
    std::string text;  // the glyphs in order, without the blanks between words (they paint nothing)
    const ImFont* font = nullptr;
    float size = 0.0f;  // the toolkit size (line height) it was drawn at
    ImU32 colour = 0;
    float top = 0.0f;  // the top of the line's layout box; its bottom is top + size
    float left = 0.0f, right = 0.0f;  // the painted glyphs' extent
    float bottom() const { return top + size; }
};

namespace painted_text_detail {

struct GlyphAt {
    const ImFont* font;
    const ImFontGlyph* glyph;
};

inline void append_utf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace painted_text_detail

// Every painted line of `list`, in painting order.
inline std::vector<PaintedLine> painted_lines(const ImDrawList& list) {
    using painted_text_detail::GlyphAt;
    std::map<std::pair<float, float>, GlyphAt> by_uv;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        for (const ImFontGlyph& glyph : font->Glyphs) {
            if (glyph.Visible) by_uv.emplace(std::make_pair(glyph.U0, glyph.V0), GlyphAt{font, &glyph});
        }
    }
    std::vector<PaintedLine> lines;
    const ImVector<ImDrawVert>& v = list.VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        // A glyph quad: top-left, top-right, bottom-right, bottom-left, with the glyph's corners.
        const auto found = by_uv.find({v[i].uv.x, v[i].uv.y});
        if (found == by_uv.end()) continue;
        const ImFontGlyph& g = *found->second.glyph;
        if (v[i + 2].uv.x != g.U1 || v[i + 2].uv.y != g.V1 || v[i + 1].pos.y != v[i].pos.y ||
            v[i + 3].pos.x != v[i].pos.x || v[i].col != v[i + 2].col) {
            continue;
        }
        const float glyph_height = g.Y1 - g.Y0;
        if (glyph_height <= 0.0f) continue;
        const float scale = (v[i + 2].pos.y - v[i].pos.y) / glyph_height;
        const ImFont* font = found->second.font;
        const float size = scale * font->FontSize;
        const float top = v[i].pos.y - g.Y0 * scale;
        const float x0 = v[i].pos.x, x1 = v[i + 2].pos.x;
        PaintedLine* line = lines.empty() ? nullptr : &lines.back();
        const bool continues = line != nullptr && line->font == font && std::fabs(line->size - size) < 0.01f &&
                               line->colour == v[i].col && std::fabs(line->top - top) < 0.5f && x0 >= line->left &&
                               x0 - line->right < size;
        if (!continues) {
            lines.push_back(PaintedLine{"", font, size, v[i].col, top, x0, x1});
            line = &lines.back();
        }
        painted_text_detail::append_utf8(line->text, g.Codepoint);
        line->right = std::max(line->right, x1);
        i += 3;
    }
    return lines;
}

// Every painted line of the windows drawn in the last frame.
inline std::vector<PaintedLine> painted_lines_of_drawn_windows() {
    std::vector<PaintedLine> lines;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (!window->Active) continue;
        for (PaintedLine& line : painted_lines(*window->DrawList)) lines.push_back(std::move(line));
    }
    return lines;
}

// The text without its blanks, as painted_lines gives it.
inline std::string without_blanks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') out += c;
    }
    return out;
}

// The lines that show `text` (blanks left out); when none does, the lines that start it, as the
// first line of a wrapped text does.
inline std::vector<PaintedLine> lines_showing(const std::vector<PaintedLine>& lines, std::string_view text) {
    const std::string wanted = without_blanks(text);
    std::vector<PaintedLine> exact, starting;
    for (const PaintedLine& line : lines) {
        if (line.text == wanted) exact.push_back(line);
        if (line.text.size() >= 8 && wanted.starts_with(line.text)) starting.push_back(line);
    }
    return exact.empty() ? starting : exact;
}

}  // namespace qvn::test
