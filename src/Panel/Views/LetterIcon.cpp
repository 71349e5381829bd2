/*
 * Paints the letter tile with its colours resolved for the given view at each call. The letter is
 * drawn as it is passed, so the caller prepares it.
 */
#include "Panel/Views/LetterIcon.h"

#include "Panel/Views/PanelColours.h"
#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"
#include "ViewKit/ContinuousShape.h"

#include <QPainter>

namespace norvale {

void LetterIcon::draw(QPainter& painter, const QWidget* view, QPointF origin, const QString& letter) {
    const QRectF square(origin, QSizeF(kSide, kSide));
    // Callers go on using the painter, so its font, pen and render hint are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(square, kRadius), Color({0, 0, 0, 0.08}, {1, 1, 1, 0.10}).in(view));
    painter.setFont(Font::style(TextStyle::callout, FontWeight::medium).qfont());
    painter.setPen(PanelColours::caption().in(view));
    painter.drawText(square, Qt::AlignCenter, letter);
    painter.restore();
}

}  // namespace norvale
