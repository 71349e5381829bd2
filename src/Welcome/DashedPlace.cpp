/*
 * Draws a text centred in a dashed rounded box and sizes itself to that text. The constructor
 * stores the font on the widget, and both sizeHint and paintEvent read it from there, so the
 * measured width matches what is drawn.
 */
#include "Welcome/DashedPlace.h"

#include "Platform/Qt/Font.h"
#include "ViewKit/ContinuousShape.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace norvale {

namespace {

Font placeFont() { return Font::system(19, FontWeight::medium); }

}  // namespace

DashedPlace::DashedPlace(const QString& text, Color textColour, Color borderColour, QWidget* parent)
    : QWidget(parent), content(text), textColour(textColour), borderColour(borderColour) {
    setFont(placeFont().qfont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DashedPlace::sizeHint() const {
    const QFontMetricsF metrics(font());
    // A text 120 points wide gives 120 + 68 = 188; the height does not depend on the text.
    return {int(std::ceil(metrics.horizontalAdvance(content) + 2 * horizontalPadding)), int(minimumHeight)};
}

void DashedPlace::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    constexpr double lineWidth = 1.5;
    QPen pen(borderColour.in(this), lineWidth);
    // Dashes 7 points long with 5-point gaps; Qt counts them in line widths.
    pen.setDashPattern({7 / lineWidth, 5 / lineWidth});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::strokeBorder(rect(), cornerRadius, lineWidth));
    painter.setFont(font());
    // Replaces the dashed border pen before the text is drawn. Both colours are resolved at each
    // paint for this widget.
    painter.setPen(textColour.in(this));
    painter.drawText(rect(), Qt::AlignCenter, content);
}

}  // namespace norvale
