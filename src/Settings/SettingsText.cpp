/*
 * Paints a label's wrapped text itself, so that its colour is worked out for the widget at each
 * paint.
 */
#include "Settings/SettingsText.h"

#include <QPainter>

namespace norvale {

SettingsText::SettingsText(const std::string& text, Font font, Color colour, QWidget* parent)
    : QLabel(QString::fromStdString(text), parent), textColour(colour) {
    setFont(font.qfont());
    setWordWrap(true);
    // Keeps QLabel from measuring text that looks like markup as rich text, since paintEvent draws
    // the characters as they stand.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void SettingsText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(textColour.in(this));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextWordWrap, text());
}

}  // namespace norvale
