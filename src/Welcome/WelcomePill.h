#pragma once

// The welcome's large capsule button: the footers' Back and next buttons and the accessibility step's
// button. Filled, white letters on the accent colour; otherwise primary letters on a faint capsule.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QAbstractButton>

namespace norvale {

class WelcomePill : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double horizontalPadding = 22;
    static constexpr double minimumHeight = 42;

    WelcomePill(const QString& label, bool filled, double minimumWidth = 0, QWidget* parent = nullptr);

    bool isFilled() const { return filled; }
    void setFilled(bool filled);
    void setLabel(const QString& label);
    static Font labelFont() { return Font::system(15, FontWeight::bold); }
    static Color labelColour(bool filled);
    static Color background(bool filled, bool pressed);
    static double opacity(bool enabled) { return enabled ? 1 : 0.45; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    bool filled;
    double minimumWidth;
};

}  // namespace norvale
