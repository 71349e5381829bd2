/*
 * Draws a site's icon on a square canvas laid out in units of 0 to 100, whatever `side` is. `icon`
 * looks for a known word among the host's dot-separated parts; a match gives both the hue and the
 * drawing function from `kKinds`, otherwise a hash of the host picks them. The coloured tile is
 * filled first and the figure goes over it in white. Nothing is erased: a hole in a figure is a
 * later fill in the tile's own colour, so the order of fills matters throughout.
 */
#include "Platform/Sim/SiteIconArt.h"

#include "Platform/Sim/IconCanvas.h"

#include <algorithm>
#include <array>
#include <string>

namespace norvale::sim {

namespace {

using C = IconCanvas;

// All four bytes are full, so this is opaque white in whatever order the channels are packed.
constexpr std::uint32_t kFigure = 0xffffffff;

// Each figure is drawn in white on the tile; `ground` is the tile's colour, for the parts cut out of it.
using Figure = void (*)(C&, std::uint32_t ground);

// The flap is two strokes in the tile's colour that meet at (50, 54), so they must come after the
// white body.
void envelope(C& c, std::uint32_t ground) {
    c.fill(C::roundedRect(20, 30, 60, 40, 5), kFigure);
    c.fill(C::line({25, 35}, {50, 54}, 5).add(C::line({75, 35}, {50, 54}, 5)), ground);
}

// The triangle starts at y 50, inside the circle that reaches down to 59, so head and point join
// without a gap.
void pin(C& c, std::uint32_t ground) {
    c.fill(C::circle(50, 40, 19).add(C::polygon({{35, 50}, {65, 50}, {50, 82}})), kFigure);
    c.fill(C::circle(50, 40, 7), ground);
}

void play(C& c, std::uint32_t) { c.fill(C::polygon({{38, 27}, {75, 50}, {38, 73}}), kFigure); }

void bag(C& c, std::uint32_t) {
    c.fill(C::roundedRect(24, 40, 52, 38, 6), kFigure);
    c.fill(C::sector(50, 42, 15, 9, -90, 90), kFigure);
}

void code(C& c, std::uint32_t) {
    C::Shape marks = C::line({40, 32}, {23, 50}, 7);
    marks.add(C::line({23, 50}, {40, 68}, 7)).add(C::line({60, 32}, {77, 50}, 7)).add(C::line({77, 50}, {60, 68}, 7));
    c.fill(marks, kFigure);
}

void news(C& c, std::uint32_t) {
    c.fill(C::rect(22, 24, 56, 12).add(C::rect(22, 44, 56, 6)).add(C::rect(22, 56, 56, 6)).add(C::rect(22, 68, 36, 6)), kFigure);
}

void calendar(C& c, std::uint32_t ground) {
    c.fill(C::roundedRect(20, 22, 60, 58, 7), kFigure);
    // Cells are 10 wide at a step of 16, which leaves gaps of 6: columns start at 28, 44 and 60,
    // rows at 42 and 58.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) c.fill(C::rect(28 + column * 16, 42 + row * 16, 10, 10), ground);
}

void photos(C& c, std::uint32_t) {
    c.fill(C::polygon({{18, 78}, {42, 44}, {56, 62}, {65, 52}, {82, 78}}), kFigure);
    c.fill(C::circle(66, 32, 9), kFigure);
}

void book(C& c, std::uint32_t) {
    c.fill(C::polygon({{20, 28}, {47, 35}, {47, 78}, {20, 71}}).add(C::polygon({{53, 35}, {80, 28}, {80, 71}, {53, 78}})), kFigure);
}

void sun(C& c, std::uint32_t) {
    c.fill(C::circle(50, 50, 14), kFigure);
    // One upright ray is turned about the centre in steps of 45 degrees, so eight close the
    // circle. Its inner end lies 23 units from the centre, clear of the disc's radius of 14.
    for (int ray = 0; ray < 8; ++ray) c.fill(C::rotated(C::line({50, 18}, {50, 27}, 6), {50, 50}, ray * 45.0), kFigure);
}

void page(C& c, std::uint32_t ground) {
    c.fill(C::polygon({{28, 18}, {60, 18}, {74, 32}, {74, 82}, {28, 82}}), kFigure);
    c.fill(C::rect(36, 44, 30, 4).add(C::rect(36, 54, 30, 4)).add(C::rect(36, 64, 20, 4)), ground);
}

void check(C& c, std::uint32_t) { c.fill(C::line({27, 52}, {44, 69}, 10).add(C::line({44, 69}, {75, 33}, 10)), kFigure); }

void bubble(C& c, std::uint32_t) {
    c.fill(C::roundedRect(18, 22, 64, 42, 11).add(C::polygon({{30, 60}, {48, 60}, {28, 80}})), kFigure);
}

void plane(C& c, std::uint32_t ground) {
    c.fill(C::polygon({{18, 50}, {82, 24}, {60, 80}, {48, 58}}), kFigure);
    c.fill(C::line({48, 58}, {80, 26}, 3), ground);
}

void train(C& c, std::uint32_t ground) {
    c.fill(C::roundedRect(28, 16, 44, 56, 9), kFigure);
    c.fill(C::roundedRect(34, 24, 32, 16, 3), ground);
    c.fill(C::circle(39, 60, 4).add(C::circle(61, 60, 4)), ground);
    c.fill(C::line({36, 74}, {28, 86}, 5).add(C::line({64, 74}, {72, 86}, 5)), kFigure);
}

void pot(C& c, std::uint32_t) {
    c.fill(C::roundedRect(24, 44, 52, 32, 8).add(C::roundedRect(16, 38, 68, 7, 3)), kFigure);
    c.fill(C::line({42, 30}, {58, 30}, 6), kFigure);
}

void bookmark(C& c, std::uint32_t) { c.fill(C::polygon({{32, 18}, {68, 18}, {68, 82}, {50, 66}, {32, 82}}), kFigure); }

// The back window is finished, hole included, before the front one is drawn. The two overlap, so
// cutting that hole later would also cut into the front window.
void windows(C& c, std::uint32_t ground) {
    c.fill(C::roundedRect(16, 34, 50, 40, 6), kFigure);
    c.fill(C::roundedRect(21, 44, 40, 25, 3), ground);
    c.fill(C::roundedRect(34, 22, 50, 40, 6), kFigure);
    c.fill(C::rect(34, 32, 50, 3), ground);
}

// `word` has to equal a whole part of the host, letter for letter: "webmail" or "Mail" does not
// count as mail.
struct Kind {
    std::string_view word;
    double hue;
    Figure figure;
};

// What a host's words say of its site, and the colour and figure each kind is drawn with.
constexpr std::array<Kind, 20> kKinds{{
    {"mail", 214, envelope},     {"maps", 140, pin},      {"video", 2, play},      {"shop", 28, bag},
    {"code", 250, code},         {"news", 205, news},     {"calendar", 355, calendar}, {"photos", 175, photos},
    {"wiki", 225, book},         {"weather", 198, sun},   {"docs", 218, page},     {"ci", 125, check},
    {"forum", 275, bubble},      {"travel", 188, plane},  {"rail", 345, train},    {"cooking", 38, pot},
    {"read", 262, bookmark},     {"norvale", 258, windows}, {"book", 230, book},   {"music", 330, play},
}};

void other(C& c, std::uint32_t hash) {
    switch ((hash >> 11) % 5) {
    case 0: c.fill(C::ring(50, 50, 26, 15), kFigure); break;
    case 1: c.fill(C::polygon({{50, 22}, {80, 74}, {20, 74}}), kFigure); break;
    case 2: c.fill(C::polygon({{50, 18}, {82, 50}, {50, 82}, {18, 50}}), kFigure); break;
    case 3:
        // Each bar starts 15 higher and is 15 taller than the one before, so all stand on y 78: 64
        // + 14, 49 + 29, 34 + 44.
        for (int bar = 0; bar < 3; ++bar) c.fill(C::roundedRect(24 + bar * 19, 64 - bar * 15, 13, 14 + bar * 15, 3), kFigure);
        break;
    default:
        // The remainder gives the column and the quotient the row, so dot 3 lands at (65, 65).
        for (int dot = 0; dot < 4; ++dot) c.fill(C::circle(35 + (dot % 2) * 30, 35 + (dot / 2) * 30, 10), kFigure);
        break;
    }
}

}  // namespace

Image SiteIconArt::icon(std::string_view host, int side) {
    // Done before the search, the hash and the image's text, so that both forms of a host give the
    // same result at each step.
    if (host.starts_with("www.")) host.remove_prefix(4);
    const Kind* kind = nullptr;
    // The first word that tells wins: "mail.example.com" is mail, "docs.example.com" documents.
    for (std::size_t start = 0; start < host.size() && !kind;) {
        // With no further dot `find` gives `npos`, which `min` cuts to the host's size; `start`
        // then passes the end and the loop stops.
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string_view word = host.substr(start, end - start);
        // The words in the table differ, so at most one matches; were one repeated, its last entry
        // would win.
        for (const Kind& candidate : kKinds)
            if (candidate.word == word) kind = &candidate;
        start = end + 1;
    }
    // For an unknown host one hash gives hue and figure: 6144 gives hue 24 (6144 % 360) and figure
    // 3, the bars (6144 >> 11 is 3).
    const std::uint32_t hash = C::hashOf(host);
    // A value and saturation that keep a white figure readable.
    const std::uint32_t ground = C::colour(kind ? kind->hue : hash % 360, 0.65, 0.8);
    IconCanvas canvas(side);
    canvas.fill(C::roundedRect(0, 0, 100, 100, 22), ground);
    if (kind) kind->figure(canvas, ground);
    else other(canvas, hash);
    return canvas.image(std::string(host));
}

}  // namespace norvale::sim
