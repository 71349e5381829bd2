#pragma once

// The look of the steps' cards and tiles: a faint rounded fill with a fine border inside its edge, a
// little stronger in the dark appearance. The card's views are laid out in it by its owner.

#include "ViewKit/Color.h"

#include <QWidget>

namespace norvale {

class StepCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 18;

    explicit StepCard(QWidget* parent = nullptr);

    static double fillOpacity(bool dark) { return dark ? 0.07 : 0.045; }
    static double borderOpacity(bool dark) { return dark ? 0.12 : 0.08; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace norvale
