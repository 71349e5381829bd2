#pragma once

// The welcome's small plain button under the keys and beside the notes: secondary text on a faint
// capsule, 26 points high, the whole capsule taking the click.

#include <QAbstractButton>

namespace norvale {

class QuietButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double buttonHeight = 26;
    static constexpr double horizontalPadding = 12;

    explicit QuietButton(const QString& label, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace norvale
