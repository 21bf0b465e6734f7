#pragma once
// Where a colour shows in what a frame painted: the vertices of that colour in a draw list, each
// cut to its command's clip rect. Header-only; the test must link the GUI library.

#include <algorithm>
#include <cfloat>
#include <optional>

#include "imgui.h"
#include "ui/painting/color.hpp"

namespace qvn::test {

struct Painted {
    float min_x = FLT_MAX, min_y = FLT_MAX, max_x = -FLT_MAX, max_y = -FLT_MAX;
    bool empty() const { return min_x > max_x; }
};

// Only vertices whose y lies within [from_y, to_y] count; without a colour, everything painted.
inline Painted painted(const ImDrawList& list, std::optional<Rgba> colour, float from_y = -FLT_MAX, float to_y = FLT_MAX) {
    Painted p;
    const ImU32 wanted = colour ? to_draw_color(*colour) : 0;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            const ImDrawVert& v = list.VtxBuffer[static_cast<int>(list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)] + cmd.VtxOffset)];
            if ((colour && v.col != wanted) || v.pos.y < from_y || v.pos.y > to_y) continue;
            const float x = std::clamp(v.pos.x, cmd.ClipRect.x, cmd.ClipRect.z);
            const float y = std::clamp(v.pos.y, cmd.ClipRect.y, cmd.ClipRect.w);
            p.min_x = std::min(p.min_x, x);
            p.max_x = std::max(p.max_x, x);
            p.min_y = std::min(p.min_y, y);
            p.max_y = std::max(p.max_y, y);
        }
    }
    return p;
}

}  // namespace qvn::test
