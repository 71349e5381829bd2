/*
 * Sizes and paints a key cap whose look is driven by one number, glow, which is 0 when quiet and 1
 * when lit. setLit flips the state at once and lets a spring carry glow after it, and each tick
 * refreshes the shadow and asks for a repaint. The painting and the shadow both read glow, so
 * fill, edge, text and shadow change together.
 */
#include "Welcome/BigKey.h"

#include "Foundation/Text.h"
#include "ViewKit/Theme.h"
#include "Welcome/MiniPicture.h"
#include "Welcome/Spring.h"
#include "Welcome/WelcomePaint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

// Counts characters rather than bytes, so a single multi-byte symbol still gets the large font and
// no padding.
bool isName(const std::string& key) { return text::characterCount(key) >= 2; }

}  // namespace

// glow starts at its final value, so a cap created lit appears lit without an animation.
BigKey::BigKey(std::string key, bool lit, QWidget* parent)
    : QWidget(parent), text(std::move(key)), lit(lit), glow(lit ? 1 : 0) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    MiniPicture::hideFromAccessibility(this);
    applyShadow();
}

Font BigKey::font(const std::string& key) { return Font::system(isName(key) ? 20 : 34, FontWeight::medium); }

double BigKey::sidePadding(const std::string& key) { return isName(key) ? 30 : 0; }

QSize BigKey::sizeHint() const {
    const double textWidth = QFontMetricsF(font(text).qfont()).horizontalAdvance(QString::fromStdString(text));
    // The minimum keeps short keys square: a name 50 points wide gives 50 + 60 = 110, while one of
    // 20 gives 80 and is raised to 88.
    const double width = std::max(minimumSide, textWidth + 2 * sidePadding(text));
    return {int(std::ceil(width)), int(minimumSide)};
}

void BigKey::setLit(bool on) {
    // Setting the state it already has leaves a running animation alone.
    if (lit == on) return;
    lit = on;
    Spring::animate(this, 0.3, glow, on ? 1 : 0, [this](double value) {
        glow = value;
        applyShadow();
        update();
    });
}

void BigKey::applyShadow() {
    const QColor quiet = QColor::fromRgbF(0, 0, 0, 0.18f);
    const QColor bright = Theme::brand().opacity(0.4).in(this);
    // At glow 0 the last two values are 4 and 2; at glow 1 they are 18 and 8.
    MiniPicture::setShadow(this, MiniPicture::mix(quiet, bright, glow), 4 + 14 * glow, 2 + 6 * glow);
}

void BigKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds = rect();

    const QColor quietFill = Theme::primary().opacity(0.07).in(this);
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    // At glow 0 both stops are the same quiet colour, so the gradient shows as a flat fill.
    fill.setColorAt(0, MiniPicture::mix(quietFill, Theme::brand().mixed(1, 0.15).in(this), glow));
    fill.setColorAt(1, MiniPicture::mix(quietFill, Theme::brand().in(this), glow));
    WelcomePaint::fill(painter, bounds, cornerRadius, fill);

    QLinearGradient edge(bounds.topLeft(), bounds.bottomLeft());
    edge.setColorAt(0, Theme::primary().opacity(0.18 + 0.12 * glow).in(this));
    edge.setColorAt(1, Theme::primary().opacity(0.04).in(this));
    WelcomePaint::border(painter, bounds, cornerRadius, 1, edge);

    painter.setFont(font(text).qfont());
    painter.setPen(MiniPicture::mix(Theme::primary().in(this), Qt::white, glow));
    painter.drawText(bounds, Qt::AlignCenter, QString::fromStdString(text));
}

}  // namespace norvale
