#pragma once

// The program's start-up: when launching has finished, every long-lived service comes up in one fixed
// order, on the main loop, within the one call:
//
//   launch time, appearance, migration, the parts built, profile folders, menu-bar item, updater (when set up),
//   shortcuts with their dispatch, chain modifiers, swipes, front-browser poll, back history,
//   app windows, installed apps, permissions;
//   first run:       the welcome window, and nothing more
//   otherwise:       the settings on Permissions when something needs attention; the first tab read
//
// The migration comes before anything that reads the settings it copies (shortcuts, pins, closed tabs,
// profile folders). Nothing is torn down at quit.

#include "App/LaunchSteps.h"
#include "App/ShortcutDispatch.h"

namespace norvale {

class AppDelegate {
public:
    AppDelegate(LaunchSteps& steps, ShortcutTargets& targets,
                std::function<const HotkeyCenter::Bindings&()> bindings);

    void applicationDidFinishLaunching();

    // Neither welcome flag reads true: a stored false is a welcome not finished.
    static bool isFirstRun(const DefaultsDomain& defaults);

    ShortcutDispatch& dispatch() { return shortcuts; }

private:
    LaunchSteps& steps;
    ShortcutDispatch shortcuts;
};

}  // namespace norvale
