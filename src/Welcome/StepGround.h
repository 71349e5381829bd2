#pragma once

// The background of the whole welcome window, under its transparent title bar too: the window colour
// with a wash of the accent from the top trailing corner and a fainter one from the bottom leading one.

#include <QWidget>

namespace norvale {

class StepGround : public QWidget {
    Q_OBJECT
public:
    static constexpr double topRadius = 640;
    static constexpr double bottomRadius = 480;

    explicit StepGround(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace norvale
