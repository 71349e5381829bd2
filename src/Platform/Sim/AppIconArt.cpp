/*
 * Draws app icons from filled vector shapes and keeps the finished images in a cache that threads
 * can share. A request is looked up by identifier and side; on a miss, a table leads from the
 * identifier to a drawing function, and an identifier the table lacks gets a tile computed from
 * its hash. The drawing functions keep no state and use the same coordinates at every size. Shapes
 * are painted in the order of the calls, so a later fill covers an earlier one and the order is
 * part of the design.
 */
#include "Platform/Sim/AppIconArt.h"

#include "Platform/Sim/IconCanvas.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace norvale::sim {

namespace {

using C = IconCanvas;
using Art = void (*)(C&);

// The rounded square most of the Mac's app icons stand on.
C::Shape plate() { return C::roundedRect(8, 8, 84, 84, 19); }

// ----- Browsers: round marks, as their makers draw them -----

void safari(C& c) {
    c.fill(C::circle(50, 50, 42), 0xfff2f4f7, 0xffc9ced6);
    c.fill(C::circle(50, 50, 37), 0xff4fc3fa, 0xff1565d8);
    // Twenty-four ticks at 15 degrees go once round the dial; ticks 0, 6, 12 and 18 are longer and
    // mark 0, 90, 180 and 270 degrees.
    for (int tick = 0; tick < 24; ++tick)
        c.fill(C::rotated(C::rect(49.3, 14, 1.4, tick % 6 == 0 ? 7 : 4), {50, 50}, tick * 15.0), 0xccffffff);
    // Both halves of the needle share the base from (44, 50) to (56, 50) and turn by the same
    // angle about the centre; with different angles they would come apart.
    c.fill(C::rotated(C::polygon({{50, 20}, {56, 50}, {44, 50}}), {50, 50}, 45), 0xffff3b30);
    c.fill(C::rotated(C::polygon({{44, 50}, {56, 50}, {50, 80}}), {50, 50}, 45), 0xfff5f5f5);
}

void chrome(C& c) {
    c.fill(C::sector(50, 50, 42, 0, -60, 60), 0xffea4335);
    c.fill(C::sector(50, 50, 42, 0, 60, 180), 0xfffbbc04);
    c.fill(C::sector(50, 50, 42, 0, 180, 300), 0xff34a853);
    // White covers the point where the three 120-degree sectors meet, and the smaller blue disc
    // leaves a white ring 4 units wide.
    c.fill(C::circle(50, 50, 19), 0xffffffff);
    c.fill(C::circle(50, 50, 15), 0xff4285f4, 0xff1a6ee6);
}

void brave(C& c) {
    c.fill(C::polygon({{50, 8}, {80, 16}, {88, 34}, {80, 72}, {50, 92}, {20, 72}, {12, 34}, {20, 16}}), 0xffff6a3d, 0xffe2321b);
    c.fill(C::polygon({{50, 24}, {68, 30}, {72, 44}, {62, 70}, {50, 78}, {38, 70}, {28, 44}, {32, 30}}), 0xffffffff);
    c.fill(C::polygon({{50, 44}, {60, 52}, {50, 66}, {40, 52}}), 0xfff0502a);
}

void firefox(C& c) {
    c.fill(C::circle(50, 50, 42), 0xff8f4dff, 0xff5a2bd1);
    // The sweep is 270 degrees: its end is written as 420 rather than 60 so that it stays above
    // the start of 150.
    c.fill(C::sector(50, 50, 42, 0, 150, 420), 0xffffbd2e, 0xffff4f5e);
    c.fill(C::circle(56, 44, 27), 0xff7c3cf0, 0xff4b21b8);
    c.fill(C::circle(62, 38, 8), 0xffffd567);
}

void edge(C& c) {
    c.fill(C::circle(50, 50, 42), 0xff36d07a, 0xff0b78d6);
    c.fill(C::sector(50, 54, 30, 15, -100, 150), 0xffffffff);
    c.fill(C::circle(58, 60, 12), 0xff0f62c1);
}

void arc(C& c) {
    c.fill(plate(), 0xffff6b8a, 0xffff3d3d);
    c.fill(C::sector(50, 66, 32, 18, -90, 90), 0xffffffff);
    c.fill(C::line({33, 66}, {24, 80}, 12), 0xffffffff);
    c.fill(C::circle(50, 66, 6), 0xffffd3da);
}

void orion(C& c) {
    c.fill(C::circle(50, 50, 42), 0xff5a46d6, 0xff231a63);
    c.fill(C::circle(50, 50, 18), 0xffffffff, 0xffc7c0ff);
    c.fill(C::rotated(C::polygon({{14, 52}, {86, 44}, {86, 50}, {14, 58}}), {50, 50}, -18), 0xddffffff);
    c.fill(C::circle(76, 26, 3), 0xffffffff);
}

void zen(C& c) {
    c.fill(C::circle(50, 50, 42), 0xff2b2b3c, 0xff14141d);
    c.fill(C::ring(50, 50, 32, 27), 0xfff4c7a1);
    c.fill(C::ring(50, 50, 20, 15), 0xfff4c7a1);
    c.fill(C::circle(50, 50, 6), 0xfff4c7a1);
}

// ----- The system's own apps -----

void textEdit(C& c) {
    c.fill(plate(), 0xfff7f7f7, 0xffd9dbe0);
    c.fill(C::roundedRect(24, 16, 52, 68, 4), 0xffffffff);
    for (int line = 0; line < 6; ++line) c.fill(C::rect(31, 27 + line * 8.5, line == 5 ? 22 : 38, 3), 0xff9aa0aa);
    c.fill(C::line({80, 30}, {56, 74}, 7), 0xffe0a43a);
    c.fill(C::polygon({{53, 72}, {60, 76}, {53, 82}}), 0xff4a4a4a);
}

void finder(C& c) {
    c.fill(plate(), 0xff1a7df0, 0xff0b59c8);
    // The added rectangle squares off the left corners of the light half, whose right edge, 46 +
    // 46 = 92, meets the plate's.
    c.fill(C::roundedRect(46, 8, 46, 84, 19).add(C::rect(46, 8, 20, 84)), 0xffd7ecff, 0xffa9d4ff);
    c.fill(C::polygon({{54, 8}, {46, 40}, {54, 40}, {48, 92}, {42, 92}, {46, 50}, {38, 50}, {48, 8}}), 0xff0b59c8);
    c.fill(C::roundedRect(30, 30, 5, 14, 2.5), 0xff10233d);
    c.fill(C::roundedRect(65, 30, 5, 14, 2.5), 0xff10233d);
    c.fill(C::sector(50, 54, 24, 19, 110, 250), 0xff10233d);
}

void mail(C& c) {
    c.fill(plate(), 0xff5ab8ff, 0xff1669e0);
    c.fill(C::roundedRect(20, 30, 60, 42, 5), 0xffffffff);
    c.fill(C::line({23, 34}, {50, 56}, 4).add(C::line({77, 34}, {50, 56}, 4)), 0xff7fb6ee);
}

void terminal(C& c) {
    c.fill(plate(), 0xff3a3a3c, 0xff121214);
    c.fill(C::roundedRect(14, 18, 72, 64, 6), 0xff1c1c1e);
    c.fill(C::line({26, 36}, {38, 46}, 5).add(C::line({38, 46}, {26, 56}, 5)), 0xff38d36a);
    c.fill(C::rect(44, 54, 18, 5), 0xffe6e6e6);
}

void calendar(C& c) {
    c.fill(plate(), 0xffffffff, 0xffeceef2);
    // The rectangle from y 24 to 38 fills in the header's lower corners, so only the upper ones
    // stay round.
    c.fill(C::roundedRect(8, 8, 84, 30, 19).add(C::rect(8, 24, 84, 14)), 0xffff5046, 0xffe8342b);
    // Steps of 16 across and 13 down leave gaps of 5 and 4 between the 11 by 9 cells; the cell at
    // (52, 59) takes the header's colour.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            c.fill(C::roundedRect(20 + column * 16, 46 + row * 13, 11, 9, 2), row == 1 && column == 2 ? 0xffff5046 : 0xffc5c9d1);
}

void music(C& c) {
    c.fill(plate(), 0xffff6b86, 0xfff42a46);
    c.fill(C::ellipse(36, 70, 10, 8), 0xffffffff);
    c.fill(C::ellipse(66, 62, 10, 8), 0xffffffff);
    // The stems end at y 26 + 44 = 70 and 18 + 44 = 62, the centres of the two note heads, so
    // moving a head means moving its stem and the beam.
    c.fill(C::rect(43, 26, 5, 44).add(C::rect(73, 18, 5, 44)), 0xffffffff);
    c.fill(C::polygon({{43, 26}, {78, 18}, {78, 28}, {43, 36}}), 0xffffffff);
}

void photos(C& c) {
    c.fill(plate(), 0xffffffff, 0xffeef0f3);
    // One colour per petal: the loop below indexes this array, so its length and the loop's count
    // of 8 must change together, as must the 45-degree step. The alpha of 0xcc lets overlapping
    // petals show through.
    const std::uint32_t petals[] = {0xccff9500, 0xccffcc00, 0xcc8ad135, 0xcc34c7c3, 0xcc2f8cff, 0xcc8e5cf0, 0xccf2449c, 0xccff4e3a};
    for (int petal = 0; petal < 8; ++petal)
        c.fill(C::rotated(C::ellipse(50, 31, 9, 16), {50, 50}, petal * 45.0), petals[petal]);
}

void preview(C& c) {
    c.fill(plate(), 0xffeef2f7, 0xffc8d0da);
    // The rear sheet is tilted about its own centre, (20 + 26, 24 + 22), and painted first so that
    // the straight sheet lies on top.
    c.fill(C::rotated(C::roundedRect(20, 24, 52, 44, 3), {46, 46}, -10), 0xffffffff);
    c.fill(C::roundedRect(30, 32, 50, 44, 3), 0xffffffff);
    c.fill(C::rect(34, 36, 42, 36), 0xff8fd0ff, 0xff5aa9ef);
    // The hills stand on the picture's lower edge, y 36 + 36 = 72, and span its full width from 34
    // to 76.
    c.fill(C::polygon({{34, 72}, {50, 50}, {62, 64}, {68, 58}, {76, 72}}), 0xff3e9b4f);
    c.fill(C::circle(68, 44, 5), 0xffffd23f);
}

void notes(C& c) {
    c.fill(plate(), 0xffffffff, 0xfff1f1ee);
    c.fill(C::roundedRect(8, 8, 84, 24, 19).add(C::rect(8, 20, 84, 12)), 0xffffd84a, 0xfff6c21c);
    for (int line = 0; line < 5; ++line) c.fill(C::rect(18, 42 + line * 9, 64, 1.6), 0xffd9d6cf);
}

void folder(C& c) {
    c.fill(C::roundedRect(10, 22, 36, 20, 5), 0xff6db8f5);
    c.fill(C::roundedRect(10, 30, 80, 52, 6), 0xff8cc9fa, 0xff56aaf0);
}

void document(C& c) {
    c.fill(C::polygon({{24, 10}, {62, 10}, {78, 26}, {78, 90}, {24, 90}}), 0xffffffff, 0xfff0f2f5);
    // The fold fills the triangle just inside the page's cut corner, so its slanted side must keep
    // the same two end points as the page outline.
    c.fill(C::polygon({{62, 10}, {78, 26}, {62, 26}}), 0xffc9ced6);
    for (int line = 0; line < 5; ++line) c.fill(C::rect(32, 38 + line * 9, line == 4 ? 20 : 36, 2.5), 0xffb7bcc5);
}

// Any other app: a tile of its own colour with one of a few figures, both from its identifier.
void other(C& c, std::string_view identifier) {
    // The same identifier gives the same tile at every size. For a hash of 1000 the hue is 1000 %
    // 360 = 280, the second hue is 298, and the figure is (1000 >> 9) % 6 = 1, the triangle.
    const std::uint32_t hash = C::hashOf(identifier);
    c.fill(plate(), C::colour(hash % 360, 0.55, 0.92), C::colour(hash % 360 + 18, 0.7, 0.72));
    const std::uint32_t white = 0xf2ffffff;
    switch ((hash >> 9) % 6) {
    case 0: c.fill(C::ring(50, 50, 24, 14), white); break;
    case 1: c.fill(C::polygon({{50, 24}, {76, 72}, {24, 72}}), white); break;
    case 2: c.fill(C::polygon({{50, 22}, {78, 50}, {50, 78}, {22, 50}}), white); break;
    case 3:
        // Each bar starts 14 higher and is 14 taller than the one before: tops at 66, 52 and 38
        // with heights 12, 26 and 40 all end at y 78.
        for (int bar = 0; bar < 3; ++bar) c.fill(C::roundedRect(26 + bar * 18, 66 - bar * 14, 12, 12 + bar * 14, 3), white);
        break;
    case 4:
        // The remainder picks the column and the quotient the row, which puts the dots at 36 and
        // 64 both ways.
        for (int dot = 0; dot < 4; ++dot) c.fill(C::circle(36 + (dot % 2) * 28, 36 + (dot / 2) * 28, 9), white);
        break;
    // Remainder 5 lands here; a new figure needs its own case and a larger divisor in the switch.
    default: c.fill(C::roundedRect(26, 26, 48, 48, 10), white); break;
    }
}

// Built at the first call, which the language makes safe across threads, and constant afterwards,
// so lookups need no lock. The transparent comparator lets a string_view be looked up without
// making a string. Matching is exact, so each release channel needs its own row.
const std::map<std::string, Art, std::less<>>& designs() {
    static const std::map<std::string, Art, std::less<>> table{
        {"com.apple.Safari", safari},
        {"com.apple.SafariTechnologyPreview", safari},
        {"com.google.Chrome", chrome},
        {"com.google.Chrome.beta", chrome},
        {"com.google.Chrome.dev", chrome},
        {"com.google.Chrome.canary", chrome},
        {"org.chromium.Chromium", chrome},
        {"com.brave.Browser", brave},
        {"com.brave.Browser.beta", brave},
        {"com.brave.Browser.nightly", brave},
        {"org.mozilla.firefox", firefox},
        {"org.mozilla.firefoxdeveloperedition", firefox},
        {"org.mozilla.nightly", firefox},
        {"com.microsoft.edgemac", edge},
        {"com.microsoft.edgemac.Beta", edge},
        {"com.microsoft.edgemac.Dev", edge},
        {"com.microsoft.edgemac.Canary", edge},
        {"company.thebrowser.Browser", arc},
        {"com.kagi.kagimacOS", orion},
        {"app.zen-browser.zen", zen},
        {"com.apple.TextEdit", textEdit},
        {"com.apple.finder", finder},
        {"com.apple.mail", mail},
        {"com.apple.Terminal", terminal},
        {"com.apple.iCal", calendar},
        {"com.apple.Music", music},
        {"com.apple.Photos", photos},
        {"com.apple.Preview", preview},
        {"com.apple.Notes", notes},
        {"folder", folder},
        {"document", document},
    };
    return table;
}

}  // namespace

Image AppIconArt::icon(std::string_view identifier, int side) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, Image> drawn;
    std::pair<std::string, int> key{std::string(identifier), side};
    {
        // The lock is held only for the lookup and released before drawing, so a slow drawing does
        // not hold up other callers.
        std::lock_guard lock(mutex);
        if (auto found = drawn.find(key); found != drawn.end()) return found->second;
    }
    IconCanvas canvas(side);
    if (auto design = designs().find(identifier); design != designs().end()) design->second(canvas);
    else other(canvas, identifier);
    // The key is still needed here, so it may be moved only in the insertion below.
    Image image = canvas.image(key.first);
    std::lock_guard lock(mutex);
    // Another thread may have drawn the same icon meanwhile; emplace then leaves the first image
    // in place and that one is returned. The copy for the caller is made before the lock is
    // released.
    return drawn.emplace(std::move(key), std::move(image)).first->second;
}

}  // namespace norvale::sim
