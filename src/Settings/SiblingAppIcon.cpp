/*
 * Paints an app icon from code: a rounded tile with a vertical gradient, then a figure chosen by
 * the asset name. The tile is filled in widget units, after which the painter is scaled so that
 * the figure functions can use fixed coordinates at whatever size the icon has. Those functions
 * share one painter and leave their pen and brush set, which works because a single figure is
 * drawn per paint. The names are compared in both tileOf() and paintEvent(), so a new icon needs
 * an entry in each.
 */
#include "Settings/SiblingAppIcon.h"

#include "ViewKit/ContinuousShape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace norvale {

namespace {

// Figures are drawn on a 100 × 100 grid, in white over the tile.
constexpr double kGrid = 100;

// The two ends of the tile's gradient.
struct Tile {
    QColor top;
    QColor bottom;
};

// Matches the name exactly, case included; other names get the grey pair.
Tile tileOf(const std::string& asset) {
    if (asset == "OmbrelIcon") return {QColor(0x3a, 0x3f, 0x4b), QColor(0x16, 0x19, 0x20)};
    if (asset == "CaskinIcon") return {QColor(0x5e, 0xc8, 0xf8), QColor(0x1c, 0x7e, 0xd6)};
    if (asset == "ZephraIcon") return {QColor(0xb3, 0x7b, 0xff), QColor(0x6a, 0x3c, 0xe0)};
    if (asset == "TonnetIcon") return {QColor(0xff, 0xb3, 0x4d), QColor(0xf0, 0x6a, 0x1a)};
    if (asset == "GridlowIcon") return {QColor(0x3f, 0xd9, 0xa8), QColor(0x12, 0x96, 0x7a)};
    return {QColor(0x9a, 0x9a, 0xa0), QColor(0x6a, 0x6a, 0x70)};
}

// An activity monitor: a pulse line over a baseline.
void activity(QPainter& painter) {
    // y grows downwards, so from the resting level 58 the point at 36 is a peak and the one at 74
    // a dip.
    QPainterPath pulse;
    pulse.moveTo(18, 58);
    for (const QPointF& point : {QPointF(34, 58), QPointF(42, 36), QPointF(52, 74), QPointF(60, 46), QPointF(66, 58),
                                 QPointF(82, 58)})
        pulse.lineTo(point);
    // No brush is set, as a new painter has none and the path would otherwise be filled as well as
    // stroked.
    painter.setPen(QPen(QColor(0x5d, 0xe0, 0x8c), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(pulse);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
    painter.drawLine(QPointF(18, 76), QPointF(82, 76));
}

// A menu bar manager: a bar of icons, some tucked behind a chevron.
void menuBar(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(QRectF(14, 34, 72, 18), 5, 5);
    // The same blue as the bottom of this icon's tile, so the dots and the chevron look cut out of
    // the bar.
    painter.setBrush(QColor(0x1c, 0x7e, 0xd6));
    // Dots start at x 52, 62 and 72; the last ends at 79, inside the bar's right edge at 86.
    for (int icon = 0; icon < 3; ++icon) painter.drawEllipse(QRectF(52 + icon * 10, 39, 7, 7));
    painter.setPen(QPen(QColor(0x1c, 0x7e, 0xd6), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(40, 39), QPointF(44, 43), QPointF(40, 47)}));
    // The chevron's pen has to go, or the circles below would get a blue outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 140));
    for (int icon = 0; icon < 3; ++icon) painter.drawEllipse(QRectF(24 + icon * 12, 62, 8, 8));
}

// Dictation: a microphone with sound on both sides.
void microphone(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A radius of 10 is half the width of 20, which makes the ends fully round.
    painter.drawRoundedRect(QRectF(40, 20, 20, 38), 10, 10);
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. From 200° over
    // 140° to 340° is the lower part of a circle centred on (50, 49) with radius 19, so its lowest
    // point, y 68, is where the stem starts.
    painter.drawArc(QRectF(31, 30, 38, 38), 200 * 16, 140 * 16);
    painter.drawLine(QPointF(50, 68), QPointF(50, 80));
    painter.drawLine(QPointF(40, 80), QPointF(60, 80));
    painter.setPen(QPen(QColor(255, 255, 255, 150), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(20, 40), QPointF(20, 52));
    painter.drawLine(QPointF(80, 40), QPointF(80, 52));
}

// A volume control: a loudspeaker beside a slider.
void loudspeaker(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({QPointF(18, 40), QPointF(28, 40), QPointF(42, 28), QPointF(42, 72), QPointF(28, 60),
                                   QPointF(18, 60)}));
    // The faint track runs its full length first; the white part up to 70 and the knob centred
    // there then cover it.
    painter.setPen(QPen(QColor(255, 255, 255, 120), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(54, 50), QPointF(84, 50));
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(54, 50), QPointF(70, 50));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(70, 50), 7, 7);
}

// A data file viewer: a table with its header row.
void table(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(18, 24, 64, 52), 6, 6);
    painter.setBrush(QColor(0x12, 0x96, 0x7a));
    // Columns start at 23, 42.5 and 62, rows at 38, 50.5 and 63, with gaps of 4 both ways.
    // Starting at 38 leaves the white band from 24 as the header.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRect(QRectF(23 + column * 19.5, 38 + row * 12.5, 15.5, 8.5));
}

}  // namespace

SiblingAppIcon::SiblingAppIcon(std::string asset, double side, QWidget* parent)
    : QWidget(parent), name(std::move(asset)), side(side) {
    // Rounded up so a fractional side is not clipped: 39.5 gives a 40-pixel widget, while painting
    // keeps 39.5.
    setFixedSize(int(std::ceil(side)), int(std::ceil(side)));
    setAttribute(Qt::WA_TranslucentBackground);
}

void SiblingAppIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, side, side);
    const Tile colours = tileOf(name);
    QLinearGradient ground(tile.topLeft(), tile.bottomLeft());
    ground.setColorAt(0, colours.top);
    ground.setColorAt(1, colours.bottom);
    painter.fillPath(ContinuousShape::roundedRect(tile, 0.225 * side), ground);
    // Must follow the tile's fill, which is already in widget units. At side 40 the factor is 0.4,
    // so a pen 6 wide draws 2.4 wide.
    painter.scale(side / kGrid, side / kGrid);
    if (name == "OmbrelIcon") activity(painter);
    else if (name == "CaskinIcon") menuBar(painter);
    else if (name == "ZephraIcon") microphone(painter);
    else if (name == "TonnetIcon") loudspeaker(painter);
    else if (name == "GridlowIcon") table(painter);
}

}  // namespace norvale
