#pragma once
// Narrows the current window's content region to a width from the layout's left edge, so that
// everything inside (rows, wrapped text, "available width") sees the narrower region.

namespace qvn {

class ScopedContentWidth {
public:
    // Keeps `width` points from the current cursor's x; never widens the region.
    explicit ScopedContentWidth(float width);
    ~ScopedContentWidth();
    ScopedContentWidth(const ScopedContentWidth&) = delete;
    ScopedContentWidth& operator=(const ScopedContentWidth&) = delete;

private:
    float old_content_right_;
    float old_work_right_;
};

}  // namespace qvn
