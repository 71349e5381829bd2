/*
 * Fades a view in while it rises to its place, the first time it is shown. The Entrance is a child
 * of the view and filters its events; the first Show starts a spring after the given delay, and
 * later ones do not replay it.
 */
#include "Welcome/Entrance.h"

#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "Welcome/Spring.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QWidget>

namespace norvale {

Entrance* Entrance::apply(QWidget* view, int order) { return new Entrance(view, order * stagger, rise); }

Entrance* Entrance::apply(QWidget* view, double delay, double rise) { return new Entrance(view, delay, rise); }

Entrance::Entrance(QWidget* view, double delay, double rise) : QObject(view), view(view), wait(delay), height(rise) {
    view->installEventFilter(this);
}

bool Entrance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view && !started && event->type() == QEvent::Show) start();
    return QObject::eventFilter(watched, event);
}

void Entrance::start() {
    started = true;
    // With reduced motion the view stays as laid out, with no effect or movement.
    if (platform::screens().reduceMotion()) {
        shown = true;
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
    QPointer<QGraphicsOpacityEffect> fading(effect);
    Spring::run(
        this, response, wait,
        [this, fading](double progress) {
            if (fading) fading->setOpacity(progress);
            if (!view) return;
            // Risen from below the place the layout gave it.
            const double newOffset = height * (1 - progress);
            // Moves by the change in offset, not to a stored position: with a height of 20,
            // progress from 0.25 to 0.5 takes the offset from 15 to 10, so the view goes up 5.
            view->move(view->x(), int(view->y() - offset + newOffset));
            offset = newOffset;
        },
        [this] {
            shown = true;
            if (!view) return;
            // Removing the effect also deletes it, which is why the tick holds it through a
            // QPointer.
            view->setGraphicsEffect(nullptr);
            // A layout that moved the view meanwhile put it back where it belongs.
            if (QWidget* parent = view->parentWidget(); parent && parent->layout()) {
                parent->layout()->invalidate();
                parent->layout()->activate();
            }
        });
}

}  // namespace norvale
