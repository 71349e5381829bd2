#pragma once

// The welcome's second step asks for Accessibility, which the program needs to read window titles and
// bring windows forward. While it is on screen the permission is read once a second; when the grant
// arrives the step brings the welcome back in front of System Settings and moves on by itself 0.9 s
// later. That move belongs to this step on screen: leaving the step, or the window closing, cancels it,
// so it never pulls the user back from a later step, after Done or into a replayed window.

#include "Runtime/MainLoop.h"
#include "Runtime/Observed.h"
#include "Welcome/PermissionWatch.h"

#include <QWidget>

#include <functional>

namespace norvale {

class CardRow;
class Permissions;
class PermissionPicture;
class StateChip;
class StepFrame;
class StepNote;
class WelcomePill;

class AccessibilityStep : public QWidget {
    Q_OBJECT
public:
    static constexpr double advanceDelay = 0.9;

    AccessibilityStep(std::function<void()> back, std::function<void()> next, Permissions& permissions,
                      QWidget* parent = nullptr);

    // Whether a change of the grant seen on screen starts the move on: only its arrival does, once.
    static bool startsAdvance(bool wasGranted, bool isGranted, bool advancing);

    bool isGranted() const { return granted; }
    bool isAdvancing() const { return advancing; }
    bool isAdvancePending() const { return pending.isActive(); }
    StepFrame* frame() const { return stepFrame; }
    WelcomePill* askButton() const { return ask; }
    StateChip* allowedChip() const { return chip; }
    StepNote* note() const { return stepNote; }
    const std::vector<CardRow*>& rows() const { return unlocks; }
    PermissionPicture* picture() const { return drawn; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void observe();
    void grantChanged(bool now);
    void present(bool granted);
    void askForPermission();

    std::function<void()> next;
    Permissions& permissions;
    bool granted;
    bool advancing = false;
    PermissionWatch watch;
    Tracking tracking;
    Timer pending;
    StepFrame* stepFrame;
    WelcomePill* ask;
    StateChip* chip;
    StepNote* stepNote;
    std::vector<CardRow*> unlocks;
    PermissionPicture* drawn;
};

}  // namespace norvale
