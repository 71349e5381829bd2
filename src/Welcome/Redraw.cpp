/*
 * Draws under tracking and posts the next draw to the main loop.
 */
#include "Welcome/Redraw.h"

#include "Runtime/MainLoop.h"

namespace norvale {

void Redraw::start(QObject* view, std::function<void()> body) {
    owner = view;
    draw = std::move(body);
    run();
}

void Redraw::run() {
    posted = false;
    tracking = track(draw, [this] {
        // Several changes before the posted run lead to one redraw.
        if (posted) return;
        posted = true;
        QPointer<QObject> alive = owner;
        MainLoop::current().post([this, alive] {
            if (alive) run();
        });
    });
}

}  // namespace norvale
