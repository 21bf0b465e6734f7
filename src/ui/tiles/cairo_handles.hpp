/*
 * Holds unique_ptr deleters for cairo surfaces, contexts and patterns, so each object the tile
 * code makes is destroyed once when its handle leaves scope, early returns included.
 */
#pragma once
// Owning handles for the cairo objects the tile renderer creates.

#include <cairo.h>

#include <memory>

namespace qvn::tiles {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct PatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

}  // namespace qvn::tiles
