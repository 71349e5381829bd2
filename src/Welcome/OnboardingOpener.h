#pragma once

// The one welcome window of the process. Start-up opens it on a first run, where the user left off; the
// About page replays it from the first step. Closing the window only hides it; a replay or the last
// step's Done drops it, so the next opening builds a new one. Main thread only.

#include "Foundation/Settings.h"
#include "Welcome/OnboardingView.h"

namespace norvale {

class DefaultsDomain;
class QtWindow;

class OnboardingOpener {
public:
    // In the program's defaults: the raw value of the last step entered, and the two finished flags.
    static constexpr const char* stepKey = settings::onboardingStep.key;
    static constexpr const char* doneKey = settings::onboardingDone.key;
    static constexpr const char* welcomedKey = settings::welcomed.key;

    // With `replay`, a held window is closed and a new one starts at the first step; without it, a held
    // window is only brought forward and a new one starts at `savedStep`. Activates the program.
    static void open(bool replay);
    static void open(bool replay, WelcomeServices services);

    // Where a new welcome starts: the first step once the welcome was finished, else the step last
    // entered, or the first step when none (or no valid one) is stored.
    static OnboardingView::Step savedStep();
    static OnboardingView::Step savedStep(const DefaultsDomain& defaults);

    // Either flag true means the welcome was finished, and start-up no longer opens it.
    static bool isFinished(const DefaultsDomain& defaults);

    // The held welcome window, none before the first opening and after a replay or Done dropped it.
    static QtWindow* window();

    // Closes the held window and drops it (Done, and a replay before it builds a new one).
    static void dropWindow();
};

}  // namespace norvale
