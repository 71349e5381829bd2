/*
 * Shared drawing helpers that keep no state of their own. Some set up a picture widget or restyle
 * its shadow, others paint with a painter the caller has opened. searchLine() leaves its font and
 * pen set on that painter, so a caller sets its own before drawing more text.
 */
#include "Welcome/MiniPicture.h"

#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/Font.h"
#include "Platform/Qt/SystemSymbols.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/Theme.h"
#include "Welcome/WelcomePaint.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace norvale::MiniPicture {

// An existing shadow is changed in place, so an animation can call this at each step.
void setShadow(QWidget* picture, QColor colour, double radius, double down) {
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(picture->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsDropShadowEffect(picture);
        // A widget holds one effect, so this replaces and deletes an effect of another kind.
        picture->setGraphicsEffect(effect);
    }
    effect->setColor(colour);
    // The platform's shadow radius is about half the blur Qt spreads it over.
    effect->setBlurRadius(2 * radius);
    effect->setOffset(0, down);
}

// The picture also steps out of input: mouse events go to whatever lies beneath it and the
// keyboard focus passes it by.
void hideFromAccessibility(QWidget* picture) {
    picture->setAccessibleName(QString());
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setFocusPolicy(Qt::NoFocus);
}

QColor groundColour(bool dark) { return dark ? QColor::fromRgbF(0, 0, 0, 0.35f) : QColor::fromRgbF(1, 1, 1, 0.75f); }

Color borderColour(bool dark) { return Theme::primary().opacity(dark ? 0.16 : 0.10); }

void ground(QPainter& painter, const QRectF& rect, double radius, bool dark) {
    WelcomePaint::fill(painter, rect, radius, groundColour(dark));
}

void divider(QPainter& painter, const QWidget* view, double y, double inset) {
    painter.fillRect(QRectF(inset, y, view->width() - inset, 1),
                     WelcomePaint::faded(Theme::primary().opacity(0.1).in(view), 0.6));
}

void searchLine(QPainter& painter, const QWidget* view, double padding, double height, const QString& text,
                const Color& colour) {
    constexpr double symbolSize = 11;
    constexpr double gap = 8;
    painter.setFont(SystemSymbols::font(symbolSize));
    painter.setPen(Theme::secondary().in(view));
    painter.drawText(QRectF(padding, 0, symbolSize + 3, height), Qt::AlignVCenter | Qt::AlignLeft,
                     SystemSymbols::text("magnifyingglass"));
    painter.setFont(Font::system(12).qfont());
    painter.setPen(colour.in(view));
    // With a padding of 12 the text's rectangle starts at 12 + 11 + 8 = 31 and ends 12 short of
    // the right edge.
    const double x = padding + symbolSize + gap;
    painter.drawText(QRectF(x, 0, view->width() - x - padding, height), Qt::AlignVCenter | Qt::AlignLeft, text);
}

// Alpha is mixed as well: from 0.12 to 0.35, a fraction of 0.5 gives 0.235.
QColor mix(QColor from, QColor to, double fraction) {
    auto channel = [fraction](double a, double b) { return float(a + (b - a) * fraction); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

void badge(QPainter& painter, const QRectF& rect, const std::string& symbol, const Color& tint, const QWidget* view) {
    IconBadge::draw(painter, rect, symbol, tint, QtAppearance::shared().isDark(view));
}

}  // namespace norvale::MiniPicture
