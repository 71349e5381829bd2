#pragma once

// What a panel row shows in its 26-point square: a browser's icon, an app's icon, a site's favicon, a
// system symbol, a letter tile when nothing better is known, or nothing. Chosen afresh each time the row
// is drawn (Row::icon); the views only draw the choice.

#include "Tab/BrowserKind.h"
#include "Platform/Image.h"

#include <optional>
#include <string>

namespace norvale {

struct RowIcon {
    enum class Kind { empty, browser, app, glyph, favicon, letter };

    Kind kind = Kind::empty;
    std::optional<BrowserKind> browser;  // a browser icon's browser
    Image image;                         // an app icon or a favicon
    std::string symbol;                  // a glyph's system symbol name
    std::string letter;                  // a letter tile's letter, upper-cased; empty for an empty host
    double opacity = 1;
    bool savedBadge = false;  // a saved window's browser icon carries the saved-window badge

    static RowIcon ofBrowser(BrowserKind kind, bool badge = false) {
        return {.kind = Kind::browser, .browser = std::move(kind), .savedBadge = badge};
    }
    static RowIcon ofApp(Image picture, double opacity = 1) {
        return {.kind = Kind::app, .image = std::move(picture), .opacity = opacity};
    }
    static RowIcon ofGlyph(std::string name) { return {.kind = Kind::glyph, .symbol = std::move(name)}; }
    static RowIcon ofFavicon(Image picture) { return {.kind = Kind::favicon, .image = std::move(picture)}; }
    // The letter tile of a host: its first character, upper-cased.
    static RowIcon ofLetter(std::string_view host);

    bool operator==(const RowIcon&) const = default;
};

}  // namespace norvale
