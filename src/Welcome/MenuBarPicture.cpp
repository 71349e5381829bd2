/*
 * Draws a strip of menu bar items whose positions are computed afresh from the widget's current
 * width and kept nowhere. items() measures and places them, paintEvent() draws what it returns,
 * and iconRect() picks the highlighted icon out of the same list, so the reported place and the
 * drawn one agree.
 */
#include "Welcome/MenuBarPicture.h"

#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "ViewKit/Theme.h"
#include "Welcome/AppIcon.h"
#include "Welcome/MiniPicture.h"
#include "Welcome/WelcomePaint.h"

#include <QFontMetricsF>
#include <QPainter>

namespace norvale {

namespace {

// A made-up moment, the same in every language.
const QString clockText = QStringLiteral("Mon 9:41");
constexpr double iconHeight = 15;
constexpr double iconPadding = 7;
constexpr double iconFrameHeight = 26;

// Measured with the same font and size that paintEvent() draws with, so the symbol fits its
// rectangle; the two must change together.
double symbolWidth(const char* name, double size) {
    return QFontMetricsF(SystemSymbols::font(size)).horizontalAdvance(SystemSymbols::text(name));
}

}  // namespace

MenuBarPicture::MenuBarPicture(QWidget* parent) : QWidget(parent) {
    setFixedHeight(int(stripHeight));
    MiniPicture::hideFromAccessibility(this);
}

std::vector<MenuBarPicture::Item> MenuBarPicture::items() const {
    // Laid out from the right end, leftwards, then given back left to right.
    std::vector<Item> laid;
    // The right edge of the next item to place. At a width of 560 it starts at 560 - 14 = 546.
    double right = width() - trailingPadding;
    auto place = [&](Item::Kind kind, const char* name, double size, double itemWidth, double itemHeight) {
        // Each new item lies left of the ones before it, so inserting at the front leaves the list
        // in left-to-right order.
        laid.insert(laid.begin(), Item{QRectF(right - itemWidth, (stripHeight - itemHeight) / 2, itemWidth, itemHeight),
                                       kind, name, size});
        // After a clock 60 points wide, the next item's right edge is 546 - 60 - 18 = 468.
        right -= itemWidth + itemSpacing;
    };
    const double clockWidth = QFontMetricsF(Font::system(12.5, FontWeight::medium).qfont()).horizontalAdvance(clockText);
    // The clock has no symbol, hence the null name; only the symbol and icon cases of paintEvent()
    // read it.
    place(Item::clock, nullptr, 12.5, clockWidth, stripHeight);
    place(Item::symbol, "battery.75percent", 13, symbolWidth("battery.75percent", 13), stripHeight);
    place(Item::symbol, "speaker.wave.2.fill", 12, symbolWidth("speaker.wave.2.fill", 12), stripHeight);
    place(Item::symbol, "wifi", 12, symbolWidth("wifi", 12), stripHeight);
    // The frame is 15 + 2 x 7 = 29 wide and 26 high, so it starts (36 - 26) / 2 = 5 points down.
    place(Item::icon, AppIcon::symbol, iconHeight, iconHeight + 2 * iconPadding, iconFrameHeight);
    place(Item::symbol, "moon.fill", 12, symbolWidth("moon.fill", 12), stripHeight);
    return laid;
}

QRectF MenuBarPicture::iconRect() const {
    for (const Item& item : items())
        if (item.kind == Item::icon) return item.rect;
    // Not reached in practice, as items() places an icon at every width.
    return {};
}

void MenuBarPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = QtAppearance::shared().isDark(this);
    const QRectF strip(0, 0, width(), stripHeight);
    WelcomePaint::fill(painter, strip, 10, dark ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(0, 0, 0, 0.06f));
    WelcomePaint::border(painter, strip, 10, 1, MiniPicture::borderColour(dark).in(this));

    for (const Item& item : items()) {
        switch (item.kind) {
        case Item::symbol:
            painter.setFont(SystemSymbols::font(item.size));
            painter.setPen(Theme::secondary().in(this));
            painter.drawText(item.rect, Qt::AlignCenter, SystemSymbols::text(item.symbolName));
            break;
        case Item::icon:
            // The status item's template image, drawn in the accent colour on its highlight.
            WelcomePaint::fill(painter, item.rect, 6, Theme::brand().opacity(0.16).in(this));
            WelcomePaint::border(painter, item.rect, 6, 1, Theme::brand().opacity(0.7).in(this));
            painter.setFont(SystemSymbols::font(item.size));
            painter.setPen(Theme::brand().in(this));
            painter.drawText(item.rect, Qt::AlignCenter, SystemSymbols::text(item.symbolName));
            break;
        case Item::clock:
            painter.setFont(Font::system(item.size, FontWeight::medium).qfont());
            painter.setPen(Theme::primary().in(this));
            painter.drawText(item.rect, Qt::AlignCenter, clockText);
            break;
        }
    }
}

}  // namespace norvale
