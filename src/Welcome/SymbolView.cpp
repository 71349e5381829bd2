/*
 * Draws a named symbol as text in the symbol font, centred in a fixed square. The colour is
 * resolved at each paint.
 */
#include "Welcome/SymbolView.h"

#include "Platform/Qt/SystemSymbols.h"

#include <QPainter>

#include <cmath>

namespace norvale {

SymbolView::SymbolView(std::string symbol, double size, Color colour, QWidget* parent)
    : QWidget(parent), name(std::move(symbol)), size(size), colour(colour) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolView::sizeHint() const {
    // The square leaves a fifth more than the font size: 13.5 gives 16.2, rounded up to 17.
    const int side = int(std::ceil(size * 1.2));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(SystemSymbols::font(size));
    painter.setPen(colour.in(this));
    painter.drawText(rect(), Qt::AlignCenter, SystemSymbols::text(name));
}

}  // namespace norvale
