// Plain rectangles and points for the layout and placement arithmetic.
#pragma once

namespace kx {

// A rectangle as (left, top, width, height).
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    friend bool operator==(const Box&, const Box&) = default;
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace kx
