#pragma once

// A simulated Mac with the stores the welcome's steps read and change, built for one test, and the
// welcome's services pointing at them.

#include "ViewKit/BrowserSetupFixture.h"
#include "System/HotkeyCenter.h"
#include "System/UserDefaults.h"
#include "Welcome/OnboardingOpener.h"
#include "Welcome/WelcomeServices.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace norvale::testing {

class WelcomeFixture : public BrowserSetupFixture {
protected:
    WelcomeFixture() {
        desktop().setReduceMotion(true);
        hotkeys.start();
    }
    ~WelcomeFixture() override {
        OnboardingOpener::dropWindow();
        flushDeletes();
        // Permission probes still queued finish while the tracker that started them is there.
        loop.runUntilIdle();
    }

    WelcomeServices services() {
        return WelcomeServices{
            .defaults = UserDefaults::app(),
            .permissions = permissions,
            .hotkeys = hotkeys,
            .profileAccess = profileAccess,
            .readers = readers(),
            .recentBrowsers = [this] { return recent; },
        };
    }

    // Views handed to deleteLater go now.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    HotkeyCenter hotkeys{UserDefaults::app(), platform::hotKeys()};
    std::vector<std::string> recent;
};

}  // namespace norvale::testing
