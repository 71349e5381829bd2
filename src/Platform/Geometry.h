#pragma once

// Screen geometry in macOS's terms: points, origin at the bottom-left of the primary screen, y up.
// The window server and the accessibility tree give top-left frames; conversion happens where they are read.

namespace norvale {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }

    // The same rectangle with a non-negative size: a negative width or height counts from the other edge,
    // as the window server's rectangles do.
    Rect standardized() const {
        Rect rect = *this;
        if (rect.size.width < 0) {
            rect.origin.x += rect.size.width;
            rect.size.width = -rect.size.width;
        }
        if (rect.size.height < 0) {
            rect.origin.y += rect.size.height;
            rect.size.height = -rect.size.height;
        }
        return rect;
    }
};

}  // namespace norvale
