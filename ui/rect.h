// A rectangle of screen cells.
#pragma once

struct Rect {
    int left, top, right, bottom;  // absolute cells, 1-based, inclusive
};

// A box and the shadow it casts: one column right and one row down more.
constexpr Rect withShadow(const Rect& box) { return {box.left, box.top, box.right + 1, box.bottom + 1}; }
