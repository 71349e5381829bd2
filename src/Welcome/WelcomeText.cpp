/*
 * Measures and paints a text within a limit of lines. lines() gives the line count, heightForWidth
 * turns it into a height, and both size hints use that, so one rule decides the room a text gets.
 * Setters that can change the size call updateGeometry; colour and alignment just repaint.
 */
#include "Welcome/WelcomeText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace norvale {

// A limit below one is raised to one, which also keeps the bounds of the clamp in lines() in
// order.
WelcomeText::WelcomeText(QString text, Font font, Color colour, int maxLines, QWidget* parent)
    : QWidget(parent), content(std::move(text)), colour(colour), maxLines(std::max(1, maxLines)) {
    setFont(font.qfont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WelcomeText::setText(QString text) {
    if (text == content) return;
    content = std::move(text);
    updateGeometry();
    update();
}

void WelcomeText::setColour(Color newColour) {
    colour = newColour;
    update();
}

void WelcomeText::setAlignment(Qt::Alignment horizontal) {
    alignment = horizontal;
    update();
}

void WelcomeText::reserveAllLines(bool on) {
    reserve = on;
    updateGeometry();
}

void WelcomeText::setTracking(double points) {
    QFont tracked = font();
    tracked.setLetterSpacing(QFont::AbsoluteSpacing, points);
    setFont(tracked);
    updateGeometry();
}

int WelcomeText::lines(int width) const {
    if (reserve) return maxLines;
    const QFontMetricsF metrics(font());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(width, 1), 1e6), Qt::TextWordWrap, content);
    // The 0.01 keeps a rounding excess from adding a line: a height of 40.1 at a spacing of 20
    // gives 2.005, less 0.01 is 1.995, so 2 lines.
    const int needed = int(std::ceil(bounds.height() / metrics.lineSpacing() - 0.01));
    return std::clamp(needed, 1, maxLines);
}

int WelcomeText::heightForWidth(int width) const {
    return int(std::ceil(lines(width) * QFontMetricsF(font()).lineSpacing()));
}

QSize WelcomeText::sizeHint() const {
    const QFontMetricsF metrics(font());
    // The extra point leaves room for rounding, so a single line is not elided at its own natural
    // width.
    const int natural = int(std::ceil(metrics.horizontalAdvance(content))) + 1;
    const int width = maxLines == 1 ? natural : std::min(natural, 560);
    return {width, heightForWidth(width)};
}

QSize WelcomeText::minimumSizeHint() const {
    if (maxLines == 1) return sizeHint();
    // A wrapping text may shrink to any width; its minimum height follows from the width it has
    // now.
    return {0, heightForWidth(width())};
}

void WelcomeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(colour.in(this));
    const QFontMetricsF metrics(font());
    // Lines past the last one allowed are left out, the last one shown ending in an ellipsis.
    QTextLayout layout(content, font());
    layout.beginLayout();
    double y = 0;
    int shown = 0;
    std::vector<std::pair<QString, double>> drawn;
    while (shown < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A single line is laid out unbroken and then shortened to the real width by elidedText.
        line.setLineWidth(maxLines == 1 ? 1e6 : width());
        QString part = content.mid(line.textStart(), line.textLength());
        ++shown;
        // The last line allowed takes all the text still left, so the ellipsis stands for
        // everything cut.
        if (shown == maxLines && (line.textStart() + line.textLength() < content.size() || maxLines == 1))
            part = metrics.elidedText(content.mid(line.textStart()), Qt::ElideRight, width());
        drawn.emplace_back(part, y);
        y += metrics.lineSpacing();
    }
    layout.endLayout();
    for (const auto& [part, top] : drawn)
        painter.drawText(QRectF(0, top, width(), metrics.lineSpacing()), alignment | Qt::AlignTop, part.trimmed());
}

}  // namespace norvale
