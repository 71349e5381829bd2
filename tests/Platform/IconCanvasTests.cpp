/*
 * Checks IconCanvas by measuring the pixels it produces against plain geometry. Shapes are given
 * on a 100 × 100 grid whatever the canvas's side in pixels, fill() paints them in order, and
 * image() hands over the result. Total alpha stands for area, while single pixels show holes,
 * edges, gradients and blending.
 */
#include "Platform/Sim/IconCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace norvale::sim {
namespace {

using C = IconCanvas;

double alpha(std::uint32_t argb) { return (argb >> 24) / 255.0; }

// Adds up alpha as a share of a pixel, so an edge pixel that is half covered counts as 0.5 and the
// sum approaches the true area.
double coverage(const Image& image) {
    double sum = 0;
    for (std::uint32_t pixel : image.argb) sum += alpha(pixel);
    return sum;
}

// Pixels are stored row by row from the top.
std::uint32_t at(const Image& image, int x, int y) { return image.argb[static_cast<std::size_t>(y * image.width + x)]; }

TEST(IconCanvas, FilledShapesCoverTheirAreaWithSoftEdges) {
    struct Case {
        const char* name;
        C::Shape shape;
        double area;  // on the 100 × 100 grid
    };
    // The rounded square loses (4 - π) × 20² at its corners, about 343. The stroke is 60 × 10 plus
    // two round caps of radius 5, which together make a full circle.
    const std::vector<Case> cases{
        {"square", C::rect(10, 10, 50, 50), 2500},
        {"circle", C::circle(50, 50, 30), std::numbers::pi * 900},
        {"ring", C::ring(50, 50, 40, 20), std::numbers::pi * (1600 - 400)},
        {"half disc", C::sector(50, 50, 30, 0, 0, 180), std::numbers::pi * 450},
        {"rounded square", C::roundedRect(0, 0, 100, 100, 20), 10000 - (4 - std::numbers::pi) * 400},
        {"stroke", C::line({20, 50}, {80, 50}, 10), 600 + std::numbers::pi * 25},
    };
    for (const auto& c : cases) {
        IconCanvas canvas(200);
        canvas.fill(c.shape, 0xff000000);
        // 200 pixels a side: four pixels to a unit of the grid.
        EXPECT_NEAR(coverage(canvas.image(c.name)), c.area * 4, c.area * 4 * 0.01) << c.name;
    }

    IconCanvas ring(100);
    ring.fill(C::ring(50, 50, 40, 20), 0xff336699);
    const Image drawn = ring.image("ring");
    // A side of 100 makes a pixel one unit. The centre lies in the hole, and (50, 20) is 30 from
    // it, between the radii 20 and 40.
    EXPECT_EQ(alpha(at(drawn, 50, 50)), 0) << "the hole stays clear";
    EXPECT_EQ(at(drawn, 50, 20), 0xff336699u) << "the band is filled";
    // Where the outer circle crosses a pixel, at 45 degrees: about (78.3, 21.7).
    const double edge = alpha(at(drawn, 78, 21));
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 1) << "the outer edge is anti-aliased";
}

TEST(IconCanvas, AGradientRunsFromTheShapesTopToItsBottomAndLaterShapesPaintOver) {
    IconCanvas canvas(100);
    canvas.fill(C::rect(0, 0, 100, 100), 0xffff0000, 0xff0000ff);
    canvas.fill(C::rect(40, 40, 20, 20), 0x80ffffff);
    const Image image = canvas.image("gradient");
    // The gradient is sampled at x = 5, clear of the square painted over the middle.
    EXPECT_GT((at(image, 5, 0) >> 16) & 0xff, 250u);
    EXPECT_GT(at(image, 5, 99) & 0xff, 250u);
    const std::uint32_t middle = at(image, 5, 50);
    EXPECT_NEAR(double((middle >> 16) & 0xff), 127.5, 3);
    EXPECT_NEAR(double(middle & 0xff), 127.5, 3);
    const std::uint32_t covered = at(image, 50, 50);
    EXPECT_EQ(covered >> 24, 0xffu);
    // White at alpha 0x80 over a green of 0 gives about 128.
    EXPECT_NEAR(double((covered >> 8) & 0xff), 127.5, 3) << "half white over a colour without green";
}

}  // namespace
}  // namespace norvale::sim
