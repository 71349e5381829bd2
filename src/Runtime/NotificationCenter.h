#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvale {

struct Notification {
    std::string name;
    std::any object;
    std::map<std::string, std::any> userInfo;
};

// In-process notifications by name ("Norvale.panelDidOpen"). Observers run on the thread that posts,
// in the order they were added. Main thread only.
class NotificationCenter {
public:
    // Ends the observation when the last copy goes away.
    class Subscription {
    public:
        Subscription() = default;
        explicit Subscription(std::shared_ptr<void> token) : token(std::move(token)) {}
        void cancel() { token.reset(); }
        explicit operator bool() const { return token != nullptr; }

    private:
        std::shared_ptr<void> token;
    };

    static NotificationCenter& shared();

    [[nodiscard]] Subscription observe(const std::string& name, std::function<void(const Notification&)> handler);
    void post(Notification notification);
    void post(const std::string& name, std::any object = {});

private:
    struct Observer {
        std::string name;
        std::function<void(const Notification&)> handler;
    };
    std::vector<std::weak_ptr<Observer>> observers;
};

}  // namespace norvale
