/*
 * Holds the state that a settings page works on and passes it over in one bundle, so a test can
 * change a store and watch the page, or click a control and read the store. The usual path is to
 * build a page from services(), call settle() so that queued changes reach it, then look up
 * controls by object name.
 */
#pragma once

// A simulated Mac with the settings window's own stores and services, built for one test, and helpers
// that find the controls of a page.

#include "ViewKit/BrowserSetupFixture.h"

#include "Model/AppWindowStore.h"
#include "Model/PinStore.h"
#include "Support/DiagnosticReport.h"
#include "Support/Updater.h"
#include "Switcher/SwitcherTouch.h"
#include "System/HotkeyCenter.h"
#include "Settings/SettingsServices.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>

namespace norvale::testing {

class SettingsFixture : public BrowserSetupFixture {
protected:
    SettingsFixture() { center.start(); }

    // The callbacks capture this, so a page built from the result must not outlive the fixture.
    // The "live " prefix lets a test see that a title came through pinTitle and not straight from
    // the pin.
    SettingsServices services() {
        return SettingsServices{
            .hotkeys = center,
            .permissions = permissions,
            .profileAccess = profileAccess,
            .pins = pins,
            .appWindows = appWindows,
            .touch = touch,
            .updater = updater,
            .browsers = readers(),
            .pinTitle = [](const Pin& pin) { return "live " + pin.title; },
            .pinAwake = [this](const Pin& pin) { return awake.contains(pin.id); },
            .copyReport =
                [this] {
                    return DiagnosticReport::copy(
                        DiagnosticReport::Sources{permissions, profileAccess, center, detection, registry, pins});
                },
            .replayWelcome = [this] { ++replays; },
        };
    }

    // Lets queued rebuilds and posted work run.
    void settle() {
        // Work run by the loop can post Qt events and the other way round, so one pass of each may
        // leave something queued.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            loop.runUntilIdle();
        }
    }

    template <typename T = QWidget>
    static T* find(const QWidget* root, const char* name) {
        T* found = root->findChild<T*>(QString::fromLatin1(name));
        // Only records the failure, since an ASSERT cannot return from a function with a result.
        // The caller still receives the null pointer.
        EXPECT_NE(found, nullptr) << "no " << name;
        return found;
    }
    static void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Members are built in this order, so pins must stay ahead of appWindows, which takes it in
    // its constructor.
    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PinStore pins{UserDefaults::app()};
    AppWindowStore appWindows{detection, pins};
    SwitcherTouch touch;
    Updater updater{platform::updateFramework()};
    std::set<Uuid> awake;
    int replays = 0;
};

}  // namespace norvale::testing
