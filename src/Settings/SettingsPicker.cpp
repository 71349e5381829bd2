/*
 * Paints a pop-up button by hand and opens a QMenu over it to change the choice. A click runs
 * showMenu, a triggered item calls choose, and choose stores the index, repaints and reports it
 * through onChoose. The constructor sets the first index without reporting it. That index may lie
 * outside the list: the button then shows an empty title and the menu opens with nothing ticked.
 */
#include "Settings/SettingsPicker.h"

#include "Platform/Qt/Font.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

constexpr double padding = 10;
constexpr double arrowWidth = 14;
constexpr int pickerHeight = 24;

}  // namespace

SettingsPicker::SettingsPicker(std::vector<std::string> titles, int chosen, std::function<void(int)> onChoose,
                               QWidget* parent)
    : QAbstractButton(parent), choices(std::move(titles)), current(chosen), onChoose(std::move(onChoose)) {
    setFont(Font::style(TextStyle::body).qfont());
    if (current >= 0 && current < int(choices.size())) setAccessibleName(QString::fromStdString(choices[current]));
    connect(this, &QAbstractButton::clicked, this, &SettingsPicker::showMenu);
}

void SettingsPicker::choose(int index) {
    // Picking the ticked item again, or passing an index outside the list, changes nothing and
    // reports nothing.
    if (index < 0 || index >= int(choices.size()) || index == current) return;
    current = index;
    setAccessibleName(QString::fromStdString(choices[current]));
    update();
    // Called last, when chosen() already gives the new index.
    if (onChoose) onChoose(index);
}

void SettingsPicker::showMenu() {
    QMenu menu(this);
    QAction* chosen = nullptr;
    for (int index = 0; index < int(choices.size()); ++index) {
        QAction* action = menu.addAction(QString::fromStdString(choices[index]));
        action->setCheckable(true);
        action->setChecked(index == current);
        if (index == current) chosen = action;
        connect(action, &QAction::triggered, this, [this, index] { choose(index); });
    }
    // As a pop-up button's menu opens: its chosen line over the button and highlighted, so the arrow keys
    // move on from it.
    if (chosen) menu.setActiveAction(chosen);
    // Given an action, exec puts that item, and not the menu's top, at the button's upper left
    // corner. It returns once the menu has closed, so the menu can live on the stack.
    menu.exec(mapToGlobal(QPoint(0, 0)), chosen);
}

QSize SettingsPicker::sizeHint() const {
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const std::string& title : choices) widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(title)));
    // A widest title of 80.4 gives 80.4 + 20 + 14 = 114.4, rounded up to 115 so that the fraction
    // doesn't cost the text its last pixel.
    return {int(std::ceil(widest + 2 * padding + arrowWidth)), pickerHeight};
}

void SettingsPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the one-pixel outline falls on whole pixels and isn't smeared over
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::primary().opacity(0.15).in(this), 1));
    painter.setBrush(Theme::primary().opacity(isDown() ? 0.14 : 0.07).in(this));
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(Theme::primary().in(this));
    const QString title = current >= 0 && current < int(choices.size())
                              ? QString::fromStdString(choices[current]) : QString();
    painter.drawText(box.adjusted(padding, 0, -padding - arrowWidth, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    // The up-and-down arrows of a pop-up button.
    const double x = box.right() - padding - arrowWidth / 2 + 2;
    const double y = box.center().y();
    painter.setPen(QPen(Theme::secondary().in(this), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(x - 3, y - 2), QPointF(x, y - 5), QPointF(x + 3, y - 2)}));
    painter.drawPolyline(QPolygonF({QPointF(x - 3, y + 2), QPointF(x, y + 5), QPointF(x + 3, y + 2)}));
}

}  // namespace norvale
