#pragma once

// A push button drawn in the pill style; the whole capsule takes the click.

#include "ViewKit/PillStyle.h"

#include <QAbstractButton>

namespace norvale {

class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    PillButton(const QString& label, PillStyle style, QWidget* parent = nullptr);

    const PillStyle& style() const { return pill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    PillStyle pill;
};

}  // namespace norvale
