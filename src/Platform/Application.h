#pragma once

// The program's own application object: activation, appearance and quitting.

#include "Platform/Subscription.h"

#include <functional>
#include <optional>

namespace norvale {

enum class Appearance { aqua, darkAqua };

class Application {
public:
    virtual ~Application() = default;

    // Plain activation: the system may decline it while another app is in use.
    virtual void activate() = 0;
    // Takes activation even from the app in front.
    virtual void activateIgnoringOtherApps() = 0;
    // Hands activation over cooperatively: the app with `pid` may then activate itself.
    virtual void yieldActivation(int pid) = 0;
    virtual bool isActive() const = 0;

    // Called on the main loop when the program becomes, or stops being, the active app.
    [[nodiscard]] virtual Subscription observeDidBecomeActive(std::function<void()> handler) = 0;
    [[nodiscard]] virtual Subscription observeDidResignActive(std::function<void()> handler) = 0;

    // Forces the program's appearance; nullopt clears it so the system's appearance shows through.
    virtual void setAppearance(std::optional<Appearance> appearance) = 0;
    virtual std::optional<Appearance> appearance() const = 0;
    // The appearance in force: the forced one, else the system's.
    virtual Appearance effectiveAppearance() const = 0;
    // Called on the main loop when the appearance in force changes: the program forced another one, or
    // the system's changed while none is forced.
    [[nodiscard]] virtual Subscription observeEffectiveAppearance(std::function<void()> handler) = 0;

    // Quits the program after the current turn of the loop.
    virtual void terminate() = 0;
};

}  // namespace norvale
