#pragma once

// The appearance the program's windows are drawn in. The app's appearance is the platform
// application's (forced light or dark, or the system's); a single window or view may be given its own,
// which its subviews inherit, as a window's appearance does on the Mac. Colours are resolved at paint
// time, so a change of appearance only repaints: following the application, every window of the program
// is drawn again whenever the appearance in force changes, whether the program forced another one or
// the Mac's own changed.

#include "Platform/Application.h"
#include "Platform/Subscription.h"

#include <optional>

class QWidget;

namespace norvale {

class QtAppearance {
public:
    static QtAppearance& shared();

    // The application whose effective appearance the windows follow, from now on and at every change;
    // without one, Qt's palette decides.
    void follow(Application* application);
    // Repaints every window after the app's appearance changed.
    void appearanceChanged() const;

    bool appIsDark() const;
    // The appearance `widget` is drawn in: the nearest view given its own, else the app's.
    bool isDark(const QWidget* widget) const;

    // Gives `widget` and its subviews their own appearance (none: inherit again) and repaints them.
    static void setAppearance(QWidget* widget, std::optional<Appearance> appearance);

private:
    const Application* application = nullptr;
    Subscription changes;
};

}  // namespace norvale
