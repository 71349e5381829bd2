/*
 * Paints a made-up row of four windows, each card showing either a sketched window content or a
 * large badge, as `pictures` says. paintEvent() draws the ground, border and search line and
 * divides the width; paintCard() then draws each card inside its own rectangle. The samples are
 * fixed at construction, so a change of mode needs nothing but a repaint.
 */
#include "Welcome/MiniSwitcher.h"

#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"
#include "Welcome/MiniPicture.h"
#include "Welcome/WelcomePaint.h"

#include <QPainter>

namespace norvale {

// The order of the samples matters: paintCard() draws the second one as selected.
MiniSwitcher::MiniSwitcher(bool pictures, QWidget* parent)
    : QWidget(parent),
      pictures(pictures),
      samples{
          {"envelope.fill", Color::rgb255(42, 120, 214), "Inbox", "Mail"},
          {"pencil.and.outline", Color::rgb255(125, 91, 240), "Design review", "Figma"},
          {"chevron.left.forwardslash.chevron.right", Color::rgb255(110, 110, 115), "Pull requests", "Chrome"},
          {"doc.text.fill", Color::rgb255(255, 159, 10), "Weekly plan", "Notes"},
      } {
    MiniPicture::hideFromAccessibility(this);
    // The same shadow as an unlit MiniPanel has, so the two pictures match.
    MiniPicture::setShadow(this, QColor::fromRgbF(0, 0, 0, 0.12f), 6, 3);
}

void MiniSwitcher::setPictures(bool on) {
    if (pictures == on) return;
    pictures = on;
    update();
}

void MiniSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = QtAppearance::shared().isDark(this);
    const QRectF bounds = rect();
    MiniPicture::ground(painter, bounds, cornerRadius, dark);
    WelcomePaint::border(painter, bounds, cornerRadius, 1, MiniPicture::borderColour(dark).in(this));

    MiniPicture::searchLine(
        painter, this, 14, searchHeight,
        QString::fromStdString(norvale::tr("Search windows", "Placeholder of the window switcher’s search field")),
        Theme::tertiary());

    // The cards share the width left between 8-point margins, 6 points apart.
    const QRectF cards(8, searchHeight, width() - 16, height() - searchHeight - 8);
    const int count = int(samples.size());
    // At a width of 400 the cards share 384 points: less three gaps of 6, each gets 366 / 4 =
    // 91.5, and each starts 97.5 after the one before.
    const double cardWidth = (cards.width() - 6 * (count - 1)) / count;
    for (int index = 0; index < count; ++index)
        paintCard(painter, QRectF(cards.left() + index * (cardWidth + 6), cards.top(), cardWidth, cards.height()),
                  index, dark);
}

void MiniSwitcher::paintCard(QPainter& painter, const QRectF& area, int index, bool dark) {
    const MiniRow& window = samples[std::size_t(index)];
    if (index == 1) {
        WelcomePaint::fill(painter, area, 10, Theme::brand().opacity(dark ? 0.16 : 0.12).in(this));
        WelcomePaint::border(painter, area, 10, 1.5, Theme::brand().in(this));
    }
    const QRectF inner = area.adjusted(7, 7, -7, -7);
    MiniPicture::badge(painter, QRectF(inner.left(), inner.top(), 14, 14), window.symbol, window.tint, this);
    painter.setFont(Font::system(11, FontWeight::medium).qfont());
    painter.setPen(Theme::primary().in(this));
    // The 19 points are the badge's 14 and a gap of 5. In a card 91.5 wide the title has 91.5 - 14
    // - 19 = 58.5 left, and a longer one ends in an ellipsis.
    const QString title = QFontMetricsF(painter.font()).elidedText(QString::fromStdString(window.title),
                                                                  Qt::ElideRight, inner.width() - 19);
    painter.drawText(QRectF(inner.left() + 19, inner.top(), inner.width() - 19, 14), Qt::AlignVCenter | Qt::AlignLeft,
                     title);

    const QRectF picture(inner.left(), inner.top() + 14 + 6, inner.width(), inner.height() - 14 - 6);
    const QColor tint = window.tint.in(this);
    if (pictures) {
        WelcomePaint::fill(painter, picture, 5, WelcomePaint::faded(tint, dark ? 0.28 : 0.18));
        // The clip keeps the square-cornered bar and the lines within the rounded picture; without
        // the restore below, it would also cut off the cards drawn next.
        painter.save();
        painter.setClipPath(ContinuousShape::roundedRect(picture, 5));
        painter.fillRect(QRectF(picture.left(), picture.top(), picture.width(), 9), WelcomePaint::faded(tint, 0.55));
        // The lines start 14 points below the picture's top and follow 9 apart, at 14, 23, 32 and
        // 41, so the last ends at 45; the clip cuts them off in a shorter picture.
        double y = picture.top() + 9 + 5;
        for (int line = 0; line < 4; ++line, y += 4 + 5)
            painter.fillPath(ContinuousShape::capsule(QRectF(picture.left() + 9, y, lineWidth(line, index), 4)),
                             Theme::primary().opacity(0.16).in(this));
        painter.restore();
    } else {
        WelcomePaint::fill(painter, picture, 5, Theme::primary().opacity(0.06).in(this));
        MiniPicture::badge(painter, QRectF(picture.center().x() - 17, picture.center().y() - 17, 34, 34),
                           window.symbol, window.tint, this);
    }
}

}  // namespace norvale
