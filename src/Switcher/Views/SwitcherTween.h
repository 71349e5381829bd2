#pragma once

// One animated number of a switcher view (a fade, a scroll offset, a zoom's progress): it eases out to
// each new target over the given time, or jumps there for a time of 0, and repaints its view at each step.
// A new target starts from wherever the value stands, so a change mid-way never jumps.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

namespace norvale {

class SwitcherTween {
public:
    SwitcherTween(QWidget* view, double value) : view(view), current(value), goal(value) {}
    ~SwitcherTween();
    SwitcherTween(const SwitcherTween&) = delete;
    SwitcherTween& operator=(const SwitcherTween&) = delete;

    double value() const { return current; }
    double target() const { return goal; }
    void animate(double to, double seconds);

    // Runs at each step after the repaint, for a value that moves views rather than paints.
    std::function<void()> onStep;

private:
    void stepped();

    QWidget* view;
    double current;
    double goal;
    QPointer<QVariantAnimation> running;
};

}  // namespace norvale
