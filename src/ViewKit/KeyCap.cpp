/*
 * Sizes and paints a single key cap. Both sizeHint and paintEvent take their numbers from metrics,
 * which depends on the size variant and on whether the text has more than one visible character.
 */
#include "ViewKit/KeyCap.h"

#include "ViewKit/ContinuousShape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {
// "Characters" as a reader counts them: "⌘" and an accented letter are one each.
int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at position 0 and returns -1 past the end, so each positive boundary
    // closes one character. An empty text counts 0.
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}
}  // namespace

KeyCap::KeyCap(QString text, bool filled, bool small, QWidget* parent)
    : QWidget(parent), capText(std::move(text)), filled(filled), small(small) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

KeyCap::Metrics KeyCap::metrics(const QString& text, bool small) {
    // Only a text of two or more characters gets padding. A small cap for a text 20 wide is 20 + 2
    // * 4 = 28 by 16, while a single glyph 9 wide stays at 16 by 16.
    return {small ? 16.0 : 18.0, small ? 16.0 : 18.0, characterCount(text) >= 2 ? 4.0 : 0.0, small ? 5.0 : 6.0};
}

QSize KeyCap::sizeHint() const {
    const Metrics m = metrics(capText, small);
    const double textWidth = QFontMetricsF(font().qfont()).horizontalAdvance(capText);
    return {int(std::ceil(std::max(m.minimumWidth, textWidth) + 2 * m.padding)), int(m.height)};
}

void KeyCap::paintEvent(QPaintEvent*) {
    const Metrics m = metrics(capText, small);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (filled) {
        painter.fillPath(ContinuousShape::roundedRect(bounds, m.radius), fillColor().in(this));
    } else {
        // The painter starts with no brush, so the path is only outlined and the middle stays
        // clear.
        painter.setPen(QPen(lineColor().in(this), 1));
        painter.drawPath(ContinuousShape::strokeBorder(bounds, m.radius, 1));
    }
    painter.setPen(textColor().in(this));
    painter.setFont(font().qfont());
    painter.drawText(bounds, Qt::AlignCenter, capText);
}

}  // namespace norvale
