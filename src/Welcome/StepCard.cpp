/*
 * Paints a translucent rounded background behind whatever is laid out on the widget, fill first
 * and border over it. Appearance and colours are looked up at each paint, so a repaint is enough
 * to follow a change.
 */
#include "Welcome/StepCard.h"

#include "Platform/Qt/QtAppearance.h"
#include "ViewKit/Theme.h"
#include "Welcome/WelcomePaint.h"

#include <QPainter>

namespace norvale {

StepCard::StepCard(QWidget* parent) : QWidget(parent) {}

void StepCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = QtAppearance::shared().isDark(this);
    const QRectF bounds = rect();
    WelcomePaint::fill(painter, bounds, cornerRadius, Theme::primary().opacity(fillOpacity(dark)).in(this));
    WelcomePaint::border(painter, bounds, cornerRadius, 1, Theme::primary().opacity(borderOpacity(dark)).in(this));
}

}  // namespace norvale
