#include "System/ModifierWatch.h"

#include "Platform/Events.h"
#include "Platform/Platform.h"

#include <utility>

namespace norvale {

void ModifierWatch::start(std::uint64_t modifiers, Held heldNow, Released action) {
    stop();
    watched = modifiers;
    held = std::move(heldNow);
    released = std::move(action);
    timer = MainLoop::current().every(kPollInterval, kPollTolerance, [this] { check(); });

    auto& events = platform::events();
    const EventMask flagsChanged = eventMask(EventType::flagsChanged);
    auto local = events.addLocalMonitor(flagsChanged, [this](const Event& event) -> std::optional<Event> {
        check();
        return event;
    });
    auto global = events.addGlobalMonitor(flagsChanged, [this](const Event&) { check(); });
    // A monitor the system would not install is left out; the poll still notices the release.
    if (local) monitors.push_back(std::move(local));
    if (global) monitors.push_back(std::move(global));
}

void ModifierWatch::stop() {
    timer.cancel();
    monitors.clear();
    held = nullptr;
    released = nullptr;
    watched = 0;
}

void ModifierWatch::check() {
    // An event already on its way to a monitor may arrive after the owner stopped the watch.
    if (!isRunning() || !held || !isReleased(watched, held())) return;
    // The action usually stops or restarts this watch, which replaces the stored action while it runs.
    auto action = released;
    if (action) action();
}

}  // namespace norvale
