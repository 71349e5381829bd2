#pragma once

// Where the user is in the welcome: one capsule per step, the current one wide in the accent colour, the
// ones done darker than the ones ahead.

#include "ViewKit/Color.h"
#include "Welcome/OnboardingView.h"

#include <QSizeF>
#include <QWidget>

#include <string>

namespace norvale {

class StepDots : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 6;

    struct Dot {
        QSizeF size;
        Color fill;
        bool operator==(const Dot&) const = default;
    };

    explicit StepDots(OnboardingView::Step current, QWidget* parent = nullptr);

    static Dot dot(OnboardingView::Step step, OnboardingView::Step current);
    // "Step 2 of 6".
    static std::string label(OnboardingView::Step current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingView::Step current;
};

}  // namespace norvale
