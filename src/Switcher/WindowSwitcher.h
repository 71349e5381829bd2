#pragma once

// The window switcher's controller: the grid of window pictures in a floating panel, centred on the
// screen that holds the front window, opened from the windows shortcuts and from trackpad swipes.
//
// Held like an application switcher, each further press of the shortcut moves the selection, and letting
// the modifiers go after two or more presses switches to the picked window. After a single press the grid
// stays open for keys, typing, the pointer and scrolling; Space shows the picked window large. Switching
// itself is the panel model's: the chosen card's row goes to `PanelModel::confirm`.
//
//   Closed --open (some window)--> Open --end--> Closed
//   Open: idle (no press counted) or counting (the release watch runs); not zoomed or zoomed.
//
// The panel and the zoom panel are built once and kept; the backdrops and the event monitors live only
// while open. Main loop only.

#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Panel/PanelModel.h"
#include "Platform/Events.h"
#include "Platform/Geometry.h"
#include "Platform/Screens.h"
#include "Platform/Subscription.h"
#include "Runtime/MainLoop.h"
#include "Switcher/PictureRequest.h"
#include "Switcher/SwitcherCards.h"
#include "Switcher/SwitcherWindows.h"
#include "Switcher/WindowPictures.h"
#include "Switcher/WindowSwitcherModel.h"
#include "System/HotkeyCenter.h"
#include "System/ModifierWatch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class SwitcherTouch;

class WindowSwitcher {
public:
    // Builds the switcher's windows over its model and pictures, reporting the user's input back to it.
    // The window toolkit lives above this layer, so the composition root hands it in; without it the
    // switcher opens and works with no windows on screen.
    using MakeWindows = std::function<std::unique_ptr<SwitcherWindows>(WindowSwitcher&)>;

    struct Parts {
        PanelController& panel;
        HotkeyCenter& hotkeys;
        BackHistory& history;
        TabStore& tabs;
        AppWindowStore& apps;
        WindowPictures& pictures;
        MakeWindows makeWindows = {};
    };

    // The screen-less area the grid is fitted to.
    static constexpr double kFallbackWidth = 1440;
    static constexpr double kFallbackHeight = 900;
    static constexpr double kEntrance = 0.15;
    // The zoom panel leaves once the zoom view has shrunk back.
    static constexpr double kZoomOrderOut = 0.25;
    // The tabs are read again on opening when older than this.
    static constexpr double kTabsMaxAge = 1;

    explicit WindowSwitcher(Parts parts);
    ~WindowSwitcher();
    WindowSwitcher(const WindowSwitcher&) = delete;
    WindowSwitcher& operator=(const WindowSwitcher&) = delete;

    // Calls from outside the switcher.

    // One press of the windows shortcut (back: the windows-back shortcut).
    void hotkeyPressed(bool back);
    // Opens on the windows behind the front one (back: on the last card), counting no press.
    void open(bool back);
    // Closes at once, nothing animated; cards, query and selection stay until the next opening.
    void end();
    // Switches to the picked card's window; nothing without one.
    void confirm();
    // Moves the selection by `dx` cards and `dy` rows.
    void move(int dx, int dy, bool wraps);
    // Rebuilds the cards after new data; nothing while closed.
    void reload();
    bool isOpen() const { return open_; }
    // The swipes open, step, confirm and close the switcher.
    void drive(SwitcherTouch& touch);

    // The screen that holds the front app's front window, else the one under the pointer, else the main
    // screen.
    static std::optional<Screen> screen();
    // The index of the screen frame holding the centre of a window-list rectangle (origin at the top left
    // of the first screen); none when none does.
    static std::optional<std::size_t> screen(const Rect& holding, const std::vector<Rect>& among);

    // Input from the switcher's windows.

    // A click on a card.
    void choose(int index);
    // A click in the zoom view: on the large card, or beside it.
    void zoomClicked(bool onCard);
    // A right click or Control-click in the panel; true when it opened the pin menu.
    bool contextClick(Point inPanel);
    void pointerMoved(Point inPanel);
    // A scroll over the panel, a backdrop or the zoom panel.
    void scrolled(const Event& event);
    // A left or right click on a backdrop.
    void backdropClicked();
    // The panel lost the keyboard.
    void resignedKey();

    // Keys, while the panel has the keyboard: true when the switcher took the key.
    bool handle(const Event& event);
    // The menu of the card's pin line.
    std::vector<PanelModel::Action> pinMenu(const WindowSwitcherModel::Card& card);
    // Pins or unpins the window of the card with the id, else of the picked card.
    void togglePin(const std::optional<std::string>& itemID);
    void zoomIn();
    void zoomOut();
    // Aims the zoom at the picked card; false when it has no picture or no picture request.
    bool placeZoom();
    // What to ask the picture cache for a row; none for a minimized app window or a row that is no window.
    std::optional<PictureRequest> request(const PanelModel::Item& item);

    WindowSwitcherModel model;
    WindowPictures& pictures;
    MakeWindows makeWindows;
    // The modifiers held now (Shift, Control, Option and Command).
    std::function<std::uint64_t()> modifiersHeld;
    // The shortcut presses counted while their modifiers stay held.
    int presses() const { return pressCount; }

private:
    void notePress(std::optional<std::uint64_t> modifiers);
    void released();
    void show();
    void takePictures();
    void filter();
    void settleOffset();
    void installMonitors();
    void scroll(double dx, double dy, bool precise, bool began, bool momentum);
    void select(int index);
    double scale() const;
    PanelModel& panelModel() const { return *panel.model; }

    PanelController& panel;
    HotkeyCenter& hotkeys;
    BackHistory& history;
    TabStore& tabs;
    AppWindowStore& apps;
    SwitcherCards cards;

    std::unique_ptr<SwitcherWindows> windows;
    Rect shownArea;
    Rect shownDisplay;
    Rect shownFrame;
    bool open_ = false;
    int pressCount = 0;
    ModifierWatch modifierWatch;
    std::vector<Subscription> monitors;
    Point scrolledDistance;
    Timer zoomOrderOut;
    // Held weakly by the deferred work and refreshes that may outlive the switcher.
    std::shared_ptr<WindowSwitcher*> self;
};

}  // namespace norvale
