/*
 * Draws a text button whose fixed size follows its label: the size hint measures the text, and a
 * new label asks the layout to measure again.
 */
#include "Welcome/QuietButton.h"

#include "Platform/Qt/Font.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace norvale {

QuietButton::QuietButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setFont(Font::system(13, FontWeight::medium).qfont());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuietButton::setLabel(const QString& label) {
    if (label == text()) return;
    setText(label);
    // The size policy is fixed, so without this call the layout would keep the old label's width.
    updateGeometry();
}

QSize QuietButton::sizeHint() const {
    const double width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * horizontalPadding;
    // Rounded up so the text is not cut: a text 70.2 wide plus 24 padding gives 95.
    return {int(std::ceil(width)), int(buttonHeight)};
}

void QuietButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillPath(ContinuousShape::capsule(rect()), Theme::primary().opacity(0.07).in(this));
    painter.setFont(font());
    painter.setPen(Theme::secondary().in(this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace norvale
