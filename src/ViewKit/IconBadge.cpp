#include "ViewKit/IconBadge.h"

#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "ViewKit/ContinuousShape.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvale {

IconBadge::IconBadge(std::string symbol, Color tint, double size, QWidget* parent)
    : QWidget(parent), symbolName(std::move(symbol)), tint(tint), tileSide(size) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
    // The tile's own soft shadow falls outside its frame, which a drawing inside the frame cannot reach.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(std::lround(0.12 * 255))));
    shadow->setBlurRadius(1);
    shadow->setOffset(0, 0.5);
    setGraphicsEffect(shadow);
}

double IconBadge::borderWidth(double size) { return std::max(0.035 * size, 0.5); }

std::array<Color, 3> IconBadge::gradient(const Color& tint) {
    return {tint.mixed(1, 0.18), tint, tint.mixed(0, 0.2)};
}

QSize IconBadge::sizeHint() const {
    const int side = int(std::ceil(tileSide));
    return {side, side};
}

void IconBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw(painter, QRectF(0, 0, tileSide, tileSide), symbolName, tint, QtAppearance::shared().isDark(this));
}

void IconBadge::draw(QPainter& painter, const QRectF& tile, const std::string& symbolName, const Color& tint,
                     bool dark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double tileSide = tile.width();
    const double radius = cornerRadius(tileSide);
    const QPainterPath shape = ContinuousShape::roundedRect(tile, radius);

    const auto colours = gradient(tint);
    QLinearGradient diagonal(tile.topLeft(), tile.bottomRight());
    diagonal.setColorAt(0, colours[0].qcolor(dark));
    diagonal.setColorAt(0.5, colours[1].qcolor(dark));
    diagonal.setColorAt(1, colours[2].qcolor(dark));
    painter.fillPath(shape, diagonal);

    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    gloss.setColorAt(0, Color::white(0.20).qcolor(dark));
    gloss.setColorAt(1, Color::white(0).qcolor(dark));
    painter.fillPath(shape, gloss);

    const double border = borderWidth(tileSide);
    QLinearGradient edge(tile.topLeft(), tile.bottomLeft());
    edge.setColorAt(0, Color::white(0.45).qcolor(dark));
    edge.setColorAt(1, Color::white(0.04).qcolor(dark));
    painter.setPen(QPen(QBrush(edge), border));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ContinuousShape::strokeBorder(tile, radius, border));

    const QString glyph = SystemSymbols::text(symbolName);
    if (!glyph.isEmpty()) {
        painter.setFont(SystemSymbols::font(symbolSize(tileSide)));
        painter.setPen(Color::black(0.28).qcolor(dark));
        painter.drawText(tile.translated(0, 0.03 * tileSide), Qt::AlignCenter, glyph);
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, glyph);
    }
    painter.restore();
}

}  // namespace norvale
