/*
 * Rasterises filled outlines into a square float buffer and turns the result into a packed
 * picture. The static builders return shapes in grid units and touch no canvas; the two fill
 * overloads reduce their colours to a Paint and hand over to paint, which scales the outlines to
 * pixels and blends them into the shared buffer. Later fills therefore lie over earlier ones, and
 * the order of calls decides what is seen. image reads the buffer without changing it, so drawing
 * can go on afterwards.
 */
#include "Platform/Sim/IconCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace norvale::sim {

namespace {

// The sample lines of a row lie 1/8, 3/8, 5/8 and 7/8 of the way down it, so a horizontal edge is
// smoothed in quarter steps.
constexpr int kSampleRows = 4;
// Enough points that a circle filling the whole picture shows no corners at 256 pixels.
constexpr int kCircleSteps = 72;
// Steps to a quarter circle, 7.5 degrees each; line doubles it for its half-circle ends.
constexpr int kCornerSteps = 12;
// Grid units along a side: a canvas of 64 pixels has 0.64 pixels to the unit.
constexpr double kGrid = 100;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The point `radius` away from the centre at `degrees` clockwise from twelve o'clock (y grows downwards).
Point around(double centreX, double centreY, double radius, double degrees) {
    return {centreX + radius * std::sin(radians(degrees)), centreY - radius * std::cos(radians(degrees))};
}

// Returns steps + 1 points with both ends included, and runs anticlockwise when `to` is less than
// `from`. `steps` must be above zero, as it divides.
std::vector<Point> arc(double centreX, double centreY, double radiusX, double radiusY, double from, double to, int steps) {
    std::vector<Point> points;
    for (int step = 0; step <= steps; ++step) {
        const double degrees = from + (to - from) * step / steps;
        points.push_back({centreX + radiusX * std::sin(radians(degrees)), centreY - radiusY * std::cos(radians(degrees))});
    }
    return points;
}

struct Colour {
    float red, green, blue, alpha;
};

// Alpha needs no mask because the shift leaves only the top byte: 0x80ff0000 gives red 1 and alpha
// 128/255, about 0.5.
Colour unpack(std::uint32_t argb) {
    return {((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f, (argb >> 24) / 255.0f};
}

Colour mix(const Colour& a, const Colour& b, float t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

// Where a sample line meets an edge: direction is 1 for an edge running down the picture and -1
// for one running up, which is what the winding count sums.
struct Crossing {
    double x;
    int direction;
};

}  // namespace

// The outlines are only put together, not merged. Where two of the same direction overlap, the
// winding is 2 and still counts as inside; opposite directions sum to 0 and leave a hole.
IconCanvas::Shape& IconCanvas::Shape::add(const Shape& other) {
    outlines.insert(outlines.end(), other.outlines.begin(), other.outlines.end());
    return *this;
}

// `side` is declared before `pixels` and so is set first; this->side is the raised value, not the
// parameter, which keeps the buffer at one pixel or more. All zeros means fully transparent.
IconCanvas::IconCanvas(int side) : side(std::max(side, 1)), pixels(static_cast<std::size_t>(this->side) * this->side * 4, 0.0f) {}

// Corners run clockwise on screen, as do the outlines of roundedRect, ellipse and line, so that
// add joins them into a union.
IconCanvas::Shape IconCanvas::rect(double x, double y, double width, double height) {
    return Shape{{{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}}};
}

IconCanvas::Shape IconCanvas::roundedRect(double x, double y, double width, double height, double radius) {
    // A radius beyond half the shorter side would make the corners overlap: a 20 by 10 box asked
    // for 8 gets 5. Width and height must not be negative, since clamp needs an upper limit no
    // lower than 0.
    radius = std::clamp(radius, 0.0, std::min(width, height) / 2);
    std::vector<Point> outline;
    auto corner = [&](double centreX, double centreY, double from) {
        auto points = arc(centreX, centreY, radius, radius, from, from + 90, kCornerSteps);
        outline.insert(outline.end(), points.begin(), points.end());
    };
    // Clockwise from the top right. The straight sides come from joining the end of one arc to the
    // start of the next, so the order of these calls matters.
    corner(x + width - radius, y + radius, 0);
    corner(x + width - radius, y + height - radius, 90);
    corner(x + radius, y + height - radius, 180);
    corner(x + radius, y + radius, 270);
    return Shape{{std::move(outline)}};
}

IconCanvas::Shape IconCanvas::ellipse(double centreX, double centreY, double radiusX, double radiusY) {
    auto points = arc(centreX, centreY, radiusX, radiusY, 0, 360, kCircleSteps);
    // The point at 360 degrees repeats the one at 0, and paint closes each outline itself.
    points.pop_back();
    return Shape{{std::move(points)}};
}

IconCanvas::Shape IconCanvas::circle(double centreX, double centreY, double radius) {
    return ellipse(centreX, centreY, radius, radius);
}

IconCanvas::Shape IconCanvas::ring(double centreX, double centreY, double outer, double inner) {
    Shape band = circle(centreX, centreY, outer);
    auto hole = circle(centreX, centreY, inner).outlines.front();
    // Reversed, the inner circle counts -1 against the outer one's 1, so the winding inside it is
    // 0 and it stays unpainted.
    std::reverse(hole.begin(), hole.end());
    band.outlines.push_back(std::move(hole));
    return band;
}

IconCanvas::Shape IconCanvas::sector(double centreX, double centreY, double outer, double inner, double from, double to) {
    // Keeps the point spacing of a full circle: 90 degrees take 18 of the 72 steps. Even a narrow
    // sector gets two.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(to - from) / 360 * kCircleSteps)));
    std::vector<Point> outline = arc(centreX, centreY, outer, outer, from, to, steps);
    if (inner <= 0) {
        outline.push_back({centreX, centreY});
    } else {
        // The inner arc is walked back from `to` to `from`, so that both arcs form one closed
        // loop. Without an inner radius the centre point closes a wedge instead.
        auto back = arc(centreX, centreY, inner, inner, to, from, steps);
        outline.insert(outline.end(), back.begin(), back.end());
    }
    return Shape{{std::move(outline)}};
}

IconCanvas::Shape IconCanvas::polygon(std::vector<Point> corners) { return Shape{{std::move(corners)}}; }

IconCanvas::Shape IconCanvas::line(Point from, Point to, double width) {
    // Degrees clockwise from twelve o'clock, as `around` expects; a stroke to the right has
    // heading 90. When both ends coincide, the two half circles still make up a full dot.
    const double heading = std::atan2(to.x - from.x, -(to.y - from.y)) * 180 / std::numbers::pi;
    const double half = width / 2;
    std::vector<Point> outline;
    // Half a circle round each end, the far end first, both turning the same way.
    for (const auto& [end, start] : {std::pair{to, heading - 90}, std::pair{from, heading + 90}}) {
        for (int step = 0; step <= kCornerSteps * 2; ++step)
            outline.push_back(around(end.x, end.y, half, start + 180.0 * step / (kCornerSteps * 2)));
    }
    return Shape{{std::move(outline)}};
}

// With y growing downwards this matrix turns clockwise: a point 10 above the centre, turned by 90
// degrees, lands 10 to its right. The shape is taken by value, so the caller's stays as it was.
IconCanvas::Shape IconCanvas::rotated(Shape shape, Point about, double degrees) {
    const double cosine = std::cos(radians(degrees)), sine = std::sin(radians(degrees));
    for (auto& outline : shape.outlines) {
        for (Point& point : outline) {
            const double dx = point.x - about.x, dy = point.y - about.y;
            point = {about.x + dx * cosine - dy * sine, about.y + dx * sine + dy * cosine};
        }
    }
    return shape;
}

// Both ends have the same colour, so the gradient's position has no effect; 0 and 1 only keep its
// length from being zero.
void IconCanvas::fill(const Shape& shape, std::uint32_t colour) { paint(shape, Paint{colour, colour, 0, 1}); }

void IconCanvas::fill(const Shape& shape, std::uint32_t top, std::uint32_t bottom) {
    double highest = kGrid, lowest = 0;
    for (const auto& outline : shape.outlines) {
        for (const Point& point : outline) {
            highest = std::min(highest, point.y);
            lowest = std::max(lowest, point.y);
        }
    }
    const double scale = side / kGrid;
    // The gradient is at least one grid unit long, so that paint never divides by zero for a flat
    // shape. A shape from 20 to 40 on a 64 pixel canvas runs from row 12.8 to 25.6.
    paint(shape, Paint{top, bottom, highest * scale, std::max(lowest, highest + 1) * scale});
}

void IconCanvas::paint(const Shape& shape, const Paint& with) {
    const double scale = side / kGrid;
    struct Edge {
        Point from, to;
    };
    std::vector<Edge> edges;
    double top = side, bottom = 0;
    for (const auto& outline : shape.outlines) {
        for (std::size_t at = 0; at < outline.size(); ++at) {
            const Point& a = outline[at];
            // The remainder joins the last point to the first, which closes the outline.
            const Point& b = outline[(at + 1) % outline.size()];
            Edge edge{{a.x * scale, a.y * scale}, {b.x * scale, b.y * scale}};
            top = std::min({top, edge.from.y, edge.to.y});
            bottom = std::max({bottom, edge.from.y, edge.to.y});
            // Level edges add nothing to the winding and would divide by zero where x is worked
            // out below.
            if (edge.from.y != edge.to.y) edges.push_back(edge);
        }
    }
    if (edges.empty()) return;
    // Rows are limited to the picture, so a shape may reach beyond it; columns are limited where
    // the spans are clamped.
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int lastRow = std::min(side - 1, static_cast<int>(std::ceil(bottom)));
    const Colour upper = unpack(with.top), lower = unpack(with.bottom);
    std::vector<float> cover(static_cast<std::size_t>(side));
    std::vector<Crossing> crossings;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        bool touched = false;
        for (int sample = 0; sample < kSampleRows; ++sample) {
            const double y = row + (sample + 0.5) / kSampleRows;
            crossings.clear();
            for (const Edge& edge : edges) {
                const bool down = edge.to.y > edge.from.y;
                const double low = down ? edge.from.y : edge.to.y, high = down ? edge.to.y : edge.from.y;
                // The lower end is excluded so that a corner shared by two edges running the same
                // way counts once. Counted twice, it would upset the winding for the rest of the
                // line.
                if (y < low || y >= high) continue;
                const double x = edge.from.x + (y - edge.from.y) * (edge.to.x - edge.from.x) / (edge.to.y - edge.from.y);
                crossings.push_back({x, down ? 1 : -1});
            }
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            int winding = 0;
            for (std::size_t at = 0; at + 1 < crossings.size(); ++at) {
                winding += crossings[at].direction;
                if (winding == 0) continue;
                // The span from this crossing to the next is inside: each pixel takes its overlap.
                const double from = std::clamp(crossings[at].x, 0.0, double(side));
                const double to = std::clamp(crossings[at + 1].x, 0.0, double(side));
                // A span from 2.25 to 4.5 covers columns 2, 3 and 4 by 0.75, 1 and 0.5, adding
                // 0.1875, 0.25 and 0.125; four full samples add up to 1.
                for (int column = static_cast<int>(from); column < side && column < to; ++column) {
                    const double overlap = std::min(to, column + 1.0) - std::max(from, double(column));
                    if (overlap > 0) cover[static_cast<std::size_t>(column)] += static_cast<float>(overlap / kSampleRows);
                }
                touched = true;
            }
        }
        if (!touched) continue;
        const float t = static_cast<float>(std::clamp((row + 0.5 - with.from) / (with.to - with.from), 0.0, 1.0));
        const Colour colour = mix(upper, lower, t);
        for (int column = 0; column < side; ++column) {
            // Spans on one sample line do not overlap, so only rounding can lift the cover above
            // 1.
            const float alpha = std::min(cover[static_cast<std::size_t>(column)], 1.0f) * colour.alpha;
            if (alpha <= 0) continue;
            float* pixel = &pixels[(static_cast<std::size_t>(row) * side + column) * 4];
            // Source-over blending. Channels are stored unmultiplied, hence the division by the
            // new alpha, which is above zero because empty pixels were skipped. White at alpha 0.5
            // over opaque black gives 0.5 in each channel and alpha 1.
            const float under = pixel[3] * (1 - alpha);
            const float out = alpha + under;
            pixel[0] = (colour.red * alpha + pixel[0] * under) / out;
            pixel[1] = (colour.green * alpha + pixel[1] * under) / out;
            pixel[2] = (colour.blue * alpha + pixel[2] * under) / out;
            pixel[3] = out;
        }
    }
}

std::uint32_t IconCanvas::colour(double hue, double saturation, double value) {
    // The inner remainder keeps the sign of the hue, so a turn is added and the remainder taken
    // again: -30 becomes 330 and h 5.5. At full saturation and value that gives 0xffff0080.
    const double h = std::fmod(std::fmod(hue, 360) + 360, 360) / 60;
    const double chroma = value * saturation, x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = value - chroma;
    double red = 0, green = 0, blue = 0;
    switch (static_cast<int>(h)) {
    case 0: red = chroma, green = x; break;
    case 1: red = x, green = chroma; break;
    case 2: green = chroma, blue = x; break;
    case 3: green = x, blue = chroma; break;
    case 4: red = x, blue = chroma; break;
    default: red = chroma, blue = x; break;
    }
    auto byte = [&](double channel) { return static_cast<std::uint32_t>(std::lround((channel + m) * 255)); };
    return 0xff000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

// An empty text returns the starting value. Bytes are read unsigned, so the result does not depend
// on whether char is signed.
std::uint32_t IconCanvas::hashOf(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

// Reorders the buffer's red, green, blue, alpha into 0xAARRGGBB, rounding each channel to the
// nearest of 256 levels and leaving the colours unmultiplied.
Image IconCanvas::image(std::string name) const {
    Image picture{side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side) * side), std::move(name)};
    auto byte = [](float channel) { return static_cast<std::uint32_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)); };
    for (std::size_t at = 0; at < picture.argb.size(); ++at) {
        const float* pixel = &pixels[at * 4];
        picture.argb[at] = byte(pixel[3]) << 24 | byte(pixel[0]) << 16 | byte(pixel[1]) << 8 | byte(pixel[2]);
    }
    return picture;
}

}  // namespace norvale::sim
