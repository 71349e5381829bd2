/*
 * Delivers notifications to handlers registered under the same name. The center holds observers
 * weakly and the subscription owns them, so a discarded subscription ends at once.
 */
#include "Runtime/NotificationCenter.h"

namespace norvale {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Subscription NotificationCenter::observe(const std::string& name,
                                                             std::function<void(const Notification&)> handler) {
    auto observer = std::make_shared<Observer>(Observer{name, std::move(handler)});
    observers.push_back(observer);
    return Subscription(observer);
}

void NotificationCenter::post(Notification notification) {
    std::erase_if(observers, [](const std::weak_ptr<Observer>& observer) { return observer.expired(); });
    // A handler may add or remove observers; deliver to the ones present when the post began.
    auto current = observers;
    for (auto& weak : current) {
        // The locked pointer keeps the observer alive even if its handler drops its own
        // subscription; one dropped by an earlier handler is skipped.
        if (auto observer = weak.lock(); observer && observer->name == notification.name) observer->handler(notification);
    }
}

void NotificationCenter::post(const std::string& name, std::any object) {
    post(Notification{name, std::move(object), {}});
}

}  // namespace norvale
