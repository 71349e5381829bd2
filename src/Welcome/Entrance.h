#pragma once

// Makes an element of a step appear after the ones ahead of it: the first time it is shown it fades in
// while rising 10 points into place, `order` x 60 ms after the step came up. Under reduce motion it is
// simply there. A view that is drawn without being shown (a snapshot) is drawn in place.

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QWidget;

namespace norvale {

class Entrance : public QObject {
    Q_OBJECT
public:
    static constexpr double rise = 10;
    static constexpr double stagger = 0.06;
    static constexpr double response = 0.45;

    // Applies it to `view`, which owns it.
    static Entrance* apply(QWidget* view, int order);
    // The same with its own delay and rise, for elements that enter on a schedule of their own.
    static Entrance* apply(QWidget* view, double delay, double rise);

    double delay() const { return wait; }
    bool isShown() const { return shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Entrance(QWidget* view, double delay, double rise);
    void start();

    QPointer<QWidget> view;
    double wait;
    double height;
    bool shown = false;
    bool started = false;
    double offset = 0;
};

// `entrance(_:)`.
inline QWidget* entrance(QWidget* view, int order) {
    Entrance::apply(view, order);
    return view;
}

}  // namespace norvale
