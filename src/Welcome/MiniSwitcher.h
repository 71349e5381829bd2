#pragma once

// A small drawing of the window switcher: its search line and four sample windows as cards, the second
// one selected. With `pictures` the cards show drawn window contents, as the switcher does once Screen
// Recording is allowed; without, a large icon each. Decoration only.

#include "Welcome/MiniRow.h"

#include <QWidget>

#include <vector>

namespace norvale {

class MiniSwitcher : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 18;
    static constexpr double searchHeight = 30;

    explicit MiniSwitcher(bool pictures, QWidget* parent = nullptr);

    void setPictures(bool pictures);
    bool showsPictures() const { return pictures; }
    const std::vector<MiniRow>& windows() const { return samples; }

    // The width of mock text line `line` (0 to 3) of card `card` (0 to 3), in points.
    static double lineWidth(int line, int card) { return double((31 * line + 17 * card) % 60 + 46); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCard(QPainter& painter, const QRectF& area, int index, bool dark);

    bool pictures;
    std::vector<MiniRow> samples;
};

}  // namespace norvale
