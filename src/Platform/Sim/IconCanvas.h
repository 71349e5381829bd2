#pragma once

// Vector art for the simulated Mac's icons (apps, browsers, sites), drawn without any toolkit: shapes on
// a 100 × 100 grid (origin top left) are filled into a square picture of any size, with their edges
// anti-aliased.
//
// A shape is a set of closed outlines filled by the non-zero winding rule, so an outline running the other
// way cuts a hole (a ring is two circles of opposite direction). Filling works row by row: each of four
// sample lines per pixel row crosses the outlines' edges, and the spans between crossings add their exact
// horizontal overlap to each pixel they cover. A shape costs its edges times the rows it spans.
//
//   IconCanvas canvas(64);
//   canvas.fill(IconCanvas::roundedRect(6, 6, 88, 88, 20), 0xff2f7de1, 0xff1b4fa8);   // top to bottom
//   canvas.fill(IconCanvas::circle(50, 50, 22), 0xffffffff);
//   Image icon = canvas.image("Safari");

#include "Platform/Geometry.h"
#include "Platform/Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::sim {

class IconCanvas {
public:
    struct Shape {
        std::vector<std::vector<Point>> outlines;
        // The outlines of both shapes: their union where they run the same way.
        Shape& add(const Shape& other);
    };

    explicit IconCanvas(int side);

    static Shape rect(double x, double y, double width, double height);
    static Shape roundedRect(double x, double y, double width, double height, double radius);
    static Shape ellipse(double centreX, double centreY, double radiusX, double radiusY);
    static Shape circle(double centreX, double centreY, double radius);
    // The band between two circles.
    static Shape ring(double centreX, double centreY, double outer, double inner);
    // Part of a disc or of a band, from `from` to `to` degrees clockwise from twelve o'clock.
    static Shape sector(double centreX, double centreY, double outer, double inner, double from, double to);
    static Shape polygon(std::vector<Point> corners);
    // A straight stroke of the given width with round ends.
    static Shape line(Point from, Point to, double width);
    // The shape turned by `degrees` clockwise about a point.
    static Shape rotated(Shape shape, Point about, double degrees);

    // Paints the shape over what is drawn, in one colour or in a gradient from the top of the shape's
    // bounds to its bottom. Colours are 0xAARRGGBB, not premultiplied.
    void fill(const Shape& shape, std::uint32_t colour);
    void fill(const Shape& shape, std::uint32_t top, std::uint32_t bottom);

    Image image(std::string name) const;

    // An opaque colour of the hue (in degrees) at that saturation and value, each from 0 to 1.
    static std::uint32_t colour(double hue, double saturation, double value);
    // A number that follows from the text alone (FNV-1a), for colours and figures that tell texts apart.
    static std::uint32_t hashOf(std::string_view text);

private:
    struct Paint {
        std::uint32_t top = 0;
        std::uint32_t bottom = 0;
        double from = 0;  // pixel rows of the gradient's ends
        double to = 1;
    };
    void paint(const Shape& shape, const Paint& paint);

    int side;
    // Straight colour channels and alpha, 0 to 1, four per pixel.
    std::vector<float> pixels;
};

}  // namespace norvale::sim
