#pragma once

// The search panel's controller: it owns the panel model and the panel window, counts the panel
// shortcut's presses (PanelPresses.h), places the panel on the screen under the pointer, shows and hides
// it with short fades, and keeps its height fitted to what it shows while its top edge stays put.
//
//   Hidden  --show-->  Shown  --hide-->  Hiding (0.12 s fade)  --end of fade-->  Hidden
//                        ^------------- show during the fade -------'
//
// A show during the fade keeps the panel on screen: the fade's end then only puts the alpha back. Under
// reduce motion nothing animates. The panel is built once and reused, and built anew only when the
// program's appearance changed between two showings.
//
// While the panel is shown, every key typed into it goes first to the model, which answers the panel's
// own keys (and the actions menu's while it is open) and lets the others go on to the search field. The
// actions menu is a child panel at the panel's bottom right, made on its first opening and kept; it
// follows the model's open flag and moves with every resize. A right click on a row shows the row's
// lines as a context menu at the pointer. Main thread only.

#include "Model/BackHistory.h"
#include "Model/InstalledApps.h"
#include "Model/TabStore.h"
#include "Panel/MenuPanel.h"
#include "Panel/PanelModel.h"
#include "Panel/PanelPresses.h"
#include "Panel/PanelWindow.h"
#include "Platform/Application.h"
#include "Platform/Screens.h"
#include "Platform/Subscription.h"
#include "System/HotkeyCenter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norvale {

class PanelController {
public:
    using MakePanel = std::function<std::unique_ptr<PanelWindow>(Appearance)>;
    using MakeMenu = std::function<std::unique_ptr<MenuPanel>()>;

    struct Parts {
        std::shared_ptr<PanelModel> model;
        HotkeyCenter& hotkeys;
        BackHistory& history;
        TabStore& store;
        InstalledApps& installed;
        MakePanel makePanel = {};
        MakeMenu makeMenu = {};
    };

    static constexpr double kWidth = 750;
    static constexpr double kEntrance = 0.15;
    // The entrance grows the panel from this much of its size to its own.
    static constexpr double kEntranceScale = 0.98;
    static constexpr double kFadeOut = 0.12;
    static constexpr double kResize = 0.12;
    static constexpr double kMenuFadeIn = 0.15;
    // The actions menu stands this far in from the panel's right edge and above its bottom edge.
    static constexpr double kMenuInset = 12;
    static constexpr double kMenuLift = 40;
    // The installed apps are scanned again on a show once their list is this old.
    static constexpr double kAppsMaxAge = 300;
    static constexpr const char* kDidOpen = "Norvale.panelDidOpen";

    explicit PanelController(Parts parts);
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // One press of the panel shortcut; the back and forward shortcuts. Each hides the panel first.
    void hotkeyPressed() { presses.hotkeyPressed(); }
    void goBack() { presses.goBack(); }
    void goForward() { presses.goForward(); }

    void show();
    void hide();
    // Gives the panel this height, keeping its top edge; animated only when asked, while it is visible.
    // An open actions menu moves with it.
    void fit(double height, bool animated);
    // The panel lost the keyboard to another window or app: it hides, also while its context menu is open.
    void windowDidResignKey() { hide(); }

    // Opens or closes the actions menu; the model calls it whenever its menu opens or closes.
    void showMenu(bool open);
    // Puts an open actions menu in its place beside the panel, as high as its lines need.
    void placeMenu();
    // A right click or Control-click at a location of the panel: over a row that has lines, shows them
    // as a context menu and answers true once it closed; false leaves the click to the views.
    bool contextClick(Point location);

    // Visible and not fading out.
    bool isShown() const { return panel && panel->isVisible() && !hiding; }
    bool isHiding() const { return hiding; }
    PanelWindow* window() const { return panel.get(); }
    MenuPanel* menuPanel() const { return menu.get(); }

    const std::shared_ptr<PanelModel> model;
    // Builds the panel window for an appearance. The window toolkit lives above this layer, so the
    // program's composition root hands it in; without it there is no panel to show.
    MakePanel makePanel;
    // Builds the actions menu's child panel over the model; set with `makePanel`.
    MakeMenu makeMenu;
    // The modifier keys held now (Shift, Control, Option and Command).
    std::function<std::uint64_t()> modifiersHeld;

    // Where the panel goes: 750 points wide, centred on the visible frame of the screen under the pointer
    // (else the main screen), its top edge 0.58 of the way up plus 237.5 points, but 16 points under the
    // visible frame's top at most. None without a screen.
    static std::optional<Rect> placement(const std::vector<Screen>& screens, const std::optional<Screen>& main,
                                         Point pointer, double height);
    // The frame with the new height and the same top edge.
    static Rect fitted(const Rect& frame, double height);
    // The actions menu's frame beside a panel: `width` wide and as high as its lines need, 12 points in
    // from the panel's right edge, standing 40 points above its bottom edge (just above the bottom bar)
    // and growing upwards.
    static Rect menuFrame(const Rect& panelFrame, double width, std::size_t lines);

private:
    PanelWindow* currentPanel();
    void position(PanelWindow& window, double height);
    void enter(PanelWindow& window);
    void installKeys();
    // The menu's frame for the lines of the row it shows.
    Rect menuPlace();

    HotkeyCenter& hotkeys;
    BackHistory& history;
    TabStore& store;
    InstalledApps& installed;

    std::unique_ptr<PanelWindow> panel;
    std::optional<Appearance> panelLook;
    std::unique_ptr<MenuPanel> menu;
    Subscription keyMonitor;
    bool hiding = false;
    PanelPresses presses;
    // Held weakly by the completions and deferred work that may outlive the controller.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace norvale
