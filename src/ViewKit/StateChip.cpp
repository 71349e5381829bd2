/*
 * Measures and paints a small capsule holding a symbol and a word. The state picks the symbol, and
 * the state with the accent picks the colour, which serves the capsule, the symbol and the word
 * alike. The rectangles chain from left to right: symbolRect starts after the padding, textRect
 * after symbolRect, and sizeHint ends after textRect, so a change to one moves what follows it.
 */
#include "ViewKit/StateChip.h"

#include "Platform/Qt/SystemSymbols.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace norvale {

StateChip::StateChip(std::string text, State state, std::optional<Color> accent, QWidget* parent)
    : QWidget(parent), text(QString::fromStdString(text)), chipState(state), accent(accent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    // Symbol and word are one element for a screen reader: the word says it all.
    setAccessibleName(this->text);
}

std::string StateChip::symbol(State state) {
    switch (state) {
    case State::done: return "checkmark.circle.fill";
    case State::pending:
    case State::off: return "circle.dashed";
    case State::attention: return "exclamationmark.circle.fill";
    }
    // Reached only by a value outside the enumerators, for which the function still has to return
    // something.
    return "circle.dashed";
}

// The accent replaces the colour of done alone; the other states ignore it.
Color StateChip::colour(State state, const std::optional<Color>& accent) {
    switch (state) {
    case State::done: return accent ? *accent : Theme::good();
    case State::pending:
    case State::off: return Theme::secondary();
    case State::attention: return Theme::warning();
    }
    return Theme::secondary();
}

double StateChip::symbolWidth() const {
    return QFontMetricsF(SystemSymbols::font(symbolFont().size)).horizontalAdvance(SystemSymbols::text(symbol(chipState)));
}

QRectF StateChip::symbolRect() const { return QRectF(horizontalPadding, 0, symbolWidth(), chipHeight); }

QRectF StateChip::textRect() const {
    // With a symbol 12 wide the word starts at 9 + 12 + 5 = 26; a word of 40.3 then ends at 66.3,
    // and the size hint is 75.3 rounded up to 76.
    const double left = symbolRect().right() + spacing;
    return QRectF(left, 0, QFontMetricsF(textFont().qfont()).horizontalAdvance(text), chipHeight);
}

QSize StateChip::sizeHint() const { return {int(std::ceil(textRect().right() + horizontalPadding)), int(chipHeight)}; }

void StateChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Color tone = colour(chipState, accent);
    painter.fillPath(ContinuousShape::capsule(rect()), tone.opacity(0.12).in(this));
    painter.setPen(tone.in(this));
    painter.setFont(SystemSymbols::font(symbolFont().size));
    painter.drawText(symbolRect(), Qt::AlignCenter, SystemSymbols::text(symbol(chipState)));
    painter.setFont(textFont().qfont());
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace norvale
