#pragma once

// `norvale -try [scene]`: the program itself against a simulated Mac. It starts through its real
// start-up over the scene's desktop and opens the panel as if its shortcut had been pressed; then each
// line the person types is one step:
//
//   panel, back, forward, switcher, switcher back, previous, next, pin N
//                      press and release that global shortcut
//   hold previous, hold next
//                      press that shortcut and keep it held a moment, so the window chain repeats
//   swipe FINGERS left|right
//                      put that many fingers on the trackpad and swipe one card's way; they stay on it
//                      until the next step lifts them, which switches to the picked window
//   type TEXT          type the text into the window that has the keyboard
//   key NAME           press one key there: return, escape, tab, delete, up, down, left, right, space,
//                      a letter or digit, with cmd+, ctrl+, opt+ or shift+ in front
//   menu, menu N       open the menu-bar item's menu and list its lines; choose line N of it
//   settings, welcome  open that window
//   report             print the diagnostic report
//   q, quit            quit
//
// What the simulated desktop and browsers do in answer is printed as it happens. Given a folder, the run
// writes a picture of the screen after each step into it ("01-panel.png", "02-type-mail.png", ...).

#include "App/AppDelegate.h"
#include "App/ProcessLaunchSteps.h"
#include "App/ProcessShortcutTargets.h"
#include "Runtime/Task.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QWidget;

namespace norvale {

namespace sim {
class SimMac;
}

class TryRun {
public:
    // Time given to each step's work and animations before the next step, and its picture.
    static constexpr double kSettle = 0.6;
    // How long a held shortcut stays down: past the key-repeat delay and a few repeats.
    static constexpr double kHold = 1.2;

    // The Mac must be installed and the program's windows able to open (the Qt application exists). Site
    // icons come from `siteIcons`; a run that must stay offline hands in one that asks no site.
    TryRun(sim::SimMac& mac, std::optional<std::filesystem::path> pictures,
           Favicons::Fetcher siteIcons = &Favicons::fetch);
    TryRun(const TryRun&) = delete;
    TryRun& operator=(const TryRun&) = delete;

    // Starts the program, then presses the panel shortcut; the lines typed meanwhile wait their turn.
    Task<void> start();
    // Lines typed by the person, and the end of the input. Lines are taken one at a time, in order, each
    // after the work of the one before has settled.
    void typed(const std::string& line);
    void inputEnded();

    // The file name of a step's picture: its number and the step's words, letters and digits only.
    static std::string pictureName(int number, std::string_view step);
    // "swipe FINGERS left|right" as the finger count and the way (+1 right, -1 left); none for any other
    // line, or one whose count is not 1 to 5.
    static std::optional<std::pair<int, int>> swipeStep(std::string_view words);

    // The window a key typed now goes to, which hands it to its focused widget; none when no window of
    // the program has the keyboard.
    static QWidget* keyWindow();

    // The program the run started; reading it before `start` is a wiring fault.
    Program& program() { return steps.program(); }

private:
    // Fingers resting on the simulated trackpad between swipe steps.
    struct Fingers {
        int count = 0;
        float x = 0;
    };

    Task<void> handle(std::string line);
    Task<void> settle(std::string step);
    Task<void> work();
    Task<void> hold(HotkeyCenter::Target target, std::string step);
    Task<void> lift();
    void takePicture(const std::string& step);
    std::optional<Hotkey> shortcut(HotkeyCenter::Target target);
    bool press(HotkeyCenter::Target target);
    bool swipe(int fingers, int direction);
    void touch(int fingers, float x);
    void type(std::string_view text);
    bool pressKey(std::string_view name);
    // Whether a window of the program had the keyboard to take the key.
    bool deliver(int key, unsigned modifiers, const std::string& text);
    void listMenu();
    void quit();

    sim::SimMac& mac;
    std::optional<std::filesystem::path> pictures;
    int pictureCount = 0;
    ProcessLaunchSteps steps;
    ProcessShortcutTargets targets;
    AppDelegate delegate;
    std::optional<Fingers> fingers;
    std::deque<std::string> pending;
    bool started = false;
    bool busy = false;
    bool ended = false;
    bool quitting = false;
};

}  // namespace norvale
