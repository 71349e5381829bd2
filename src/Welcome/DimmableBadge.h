#pragma once

// An icon badge that can be drawn dimmed, as a quiet card row shows the thing it stands for as not on
// yet.

#include "ViewKit/Color.h"

#include <QWidget>

#include <string>

namespace norvale {

class DimmableBadge : public QWidget {
    Q_OBJECT
public:
    DimmableBadge(std::string symbol, Color tint, double size, QWidget* parent = nullptr);

    void setOpacity(double opacity);
    double opacity() const { return drawnOpacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol;
    Color tint;
    double side;
    double drawnOpacity = 1;
};

}  // namespace norvale
