/*
 * Paints the text directly instead of through QLabel, so that its colour is resolved for the
 * widget at each paint.
 */
#include "Views/TextLabel.h"

#include "Views/Theme.h"

#include <QPainter>

namespace norvale {

TextLabel::TextLabel(const QString& text, QWidget* parent, Font font, Color colour)
    : QLabel(text, parent), textColour(colour) {
    setFont(font.qfont());
    setWordWrap(false);
    // Without this QLabel could measure "<b>" as markup, while drawText() paints it as typed.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Color TextLabel::defaultColour() { return Theme::primary(); }

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(textColour.in(this));
    painter.drawText(contentsRect(), int(alignment()), text());
}

}  // namespace norvale
