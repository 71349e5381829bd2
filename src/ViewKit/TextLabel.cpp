/*
 * Paints a QLabel's text itself, so that the dynamic colour is resolved for the widget at each
 * paint, while font, alignment and size stay with QLabel.
 */
#include "ViewKit/TextLabel.h"

#include "Foundation/ShownText.h"
#include "ViewKit/Theme.h"

#include <QPainter>

namespace norvale {

TextLabel::TextLabel(const QString& text, QWidget* parent, Font font, Color colour)
    : QLabel(text, parent), textColour(colour) {
    setFont(font.qfont());
    setWordWrap(false);
    // Otherwise QLabel could measure a text holding tags as rich text, while paintEvent draws the
    // tags as characters.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Color TextLabel::defaultColour() { return Theme::primary(); }

QString TextLabel::shown(std::string_view text) {
    const std::string_view prefix = ShownText::prefix(text);
    return QString::fromUtf8(prefix.data(), qsizetype(prefix.size()));
}

void TextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(textColour.in(this));
    painter.drawText(contentsRect(), int(alignment()), text());
}

}  // namespace norvale
