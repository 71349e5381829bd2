#pragma once

// A switch-style toggle in the accent colour, its label kept for assistive technologies only.

#include <QCheckBox>

namespace norvale {

class SwitchToggle : public QCheckBox {
    Q_OBJECT
public:
    static constexpr double trackWidth = 38;
    static constexpr double trackHeight = 22;

    explicit SwitchToggle(const QString& hiddenLabel, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {int(trackWidth), int(trackHeight)}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace norvale
