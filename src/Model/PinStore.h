#pragma once

// The user's pins: tabs and windows fixed to the slots Option-1 to Option-9, in one ordered list whose
// positions are the slots. The list is read once when the store is made and written whole to the user
// defaults after every change. Window pins are linked to live windows again by the passes that run after
// each read of the browsers and of other apps' windows; those passes hand their result to `commit`.
// One store for the process, main thread only.

#include "Foundation/Json.h"
#include "Foundation/Settings.h"
#include "Model/AppWindow.h"
#include "Model/Pin.h"
#include "Model/PinnedWindow.h"
#include "Tab/BrowserTab.h"
#include "Tab/BrowserWindow.h"
#include "Tab/Profile.h"
#include "Platform/Defaults.h"
#include "Runtime/Observed.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class PinStore {
public:
    // A request to bring a pin's window forward as soon as a pass links that pin to a live window again.
    struct Wake {
        Uuid id;
        double until = 0;  // wall-clock seconds, as `MainLoop::now` tells them
        std::function<void(const Pin&)> raise;
    };

    // One pin's bid in a re-linking pass: its position in the list and each window it could be, by key,
    // with how well the window fits it.
    struct Claim {
        std::size_t position = 0;
        std::vector<std::pair<std::string, double>> candidates;
    };
    // What a re-linking pass made of the list: the new list, the pins it linked to a window, and the
    // window keys it saw (the fresh keys of the next pass are the ones not among them).
    struct Relinked {
        std::vector<Pin> pins;
        std::set<Uuid> woke;
        std::set<std::string> seen;
    };
    // Bundle identifier of each browser read in a pass, to its process (absent without one).
    using ReadMap = std::map<std::string, std::optional<std::int32_t>, std::less<>>;
    // Bundle identifier of each running browser, to its process.
    using RunningMap = std::map<std::string, std::int32_t, std::less<>>;

    static constexpr std::size_t kSlots = 9;
    // A stored list that could not be read is copied beside it before the first change writes over it
    // (`KeptValues`), so a list damaged by hand or by another version is not lost outright.
    static constexpr std::string_view kDefaultsKey = settings::pins.key;

    explicit PinStore(DefaultsDomain& defaults);
    PinStore(const PinStore&) = delete;
    PinStore& operator=(const PinStore&) = delete;

    // Observed. In slot order; only the first nine have a slot.
    const std::vector<Pin>& pins() const { return pinsField.get(); }

    // The tab pin that stands for the tab: the first whose match is 2 or 3. Sharing a host is not enough.
    std::optional<Pin> pin(const BrowserTab& tab) const;
    // The first pin linked to the window with this key.
    std::optional<Pin> pinForWindow(std::string_view windowKey) const;
    // The first pin with this id.
    std::optional<Pin> current(const Uuid& id) const;
    // 1 to 9 for a pin in one of the first nine places; absent past them and for a pin not in the list.
    std::optional<int> slot(const Pin& pin) const;

    // Unpins the tab's pin, or pins the tab when a slot is free.
    void toggle(const BrowserTab& tab);
    // Unpins the window's pin, or pins the window; false only when every slot is taken.
    bool toggleWindow(PinnedWindow window, std::string title, std::string app, std::optional<Profile> profile);
    // Removes every pin with the pin's id. Observers hear of it and the list is written even when none had it.
    void remove(const Pin& pin);
    // The settings list's drag: the pins at `positions` move, in their order, ahead of the pin at `target`.
    void move(const std::set<std::size_t>& positions, std::size_t target);
    // Swaps the pin with the one `offset` places away, limited to the ends of the list.
    void move(const Pin& pin, std::int64_t offset);

    // The end of a re-linking pass: the list it made and the pins it linked to a window.
    void commit(std::vector<Pin> newPins, const std::set<Uuid>& woke);

    // After a read of the browsers: links browser-window pins again to the live windows that look most
    // like them, marks pins whose window vanished from a browser that was read, and drops those still
    // missing from the pass before.
    void updateBrowserWindows(std::span<const BrowserTab> tabs, const ReadMap& read, const RunningMap& running);
    // After a read of other apps' windows, the same for app-window pins. `stillThere` tells whether the
    // window server still knows a window number that no listed window has.
    void updateAppWindows(std::span<const AppWindow> windows, const std::set<std::int32_t>& running,
                          const std::set<std::int32_t>& failed,
                          const std::function<bool(std::uint32_t)>& stillThere);

    // Keys of the app and browser windows seen at the previous app-window and browser passes.
    std::set<std::string> lastAppKeys;
    std::set<std::string> lastBrowserKeys;
    // Set by the panel model when it opens a window pin whose window is not linked. A pass that links
    // that pin clears it; time alone never does.
    std::optional<Wake> raiseOnWake;

    // Decisions.

    // The live tab of a tab pin: the best match, then a tab active in its window, then the smaller
    // window order, then the first in the list.
    static std::optional<BrowserTab> tab(const Pin& pin, std::span<const BrowserTab> tabs);
    // The passes themselves, over a copy of the list and the keys seen at the previous pass.
    static Relinked relinkBrowserWindows(std::vector<Pin> pins, const std::set<std::string>& lastKeys,
                                         std::span<const BrowserTab> tabs, const ReadMap& read,
                                         const RunningMap& running);
    static Relinked relinkAppWindows(std::vector<Pin> pins, const std::set<std::string>& lastKeys,
                                     std::span<const AppWindow> windows, const std::set<std::int32_t>& running,
                                     const std::set<std::int32_t>& failed,
                                     const std::function<bool(std::uint32_t)>& stillThere);
    // How well a live browser window fits a browser-window pin; absent when it can't be the pinned one.
    static std::optional<double> score(const Pin& pin, const PinnedWindow& window, const BrowserWindow& candidate);
    // How well another app's live window fits an app-window pin; absent when it can't be the pinned one.
    static std::optional<double> score(const Pin& pin, const PinnedWindow& window, const AppWindow& candidate);
    // A title up to its first " — " (else its first " - "), trimmed; the whole title when it has neither.
    static std::string titleBase(std::string_view title);
    // Position to window key: best scores first, no window to two pins, no pin to two windows, and a tie
    // at the best remaining score links neither side in this pass.
    static std::map<std::size_t, std::string> assign(const std::vector<Claim>& claims);
    // The panel row id of a browser window: "window|" + bundle identifier + "|" + window id.
    static std::string windowKey(const BrowserWindow& window);

    // The stored text read back: absent when any part of it can't be read. Window pins come back
    // unlinked, as nothing live survives a restart.
    static std::optional<std::vector<Pin>> decoded(std::string_view text);
    static std::expected<std::string, JsonFailure> encoded(const std::vector<Pin>& pins);
    // The list after the settings list's drag; positions past the end are ignored and the target is
    // limited to the end, as they come from a view.
    static std::vector<Pin> moved(const std::vector<Pin>& pins, const std::set<std::size_t>& positions,
                                  std::size_t target);

private:
    void loaded(const std::optional<PlistValue>& stored);
    void save();
    void append(Pin pin);

    DefaultsDomain& defaults;
    Observed<std::vector<Pin>> pinsField;
    // The stored value that could not be read, until it has been copied aside.
    std::optional<PlistValue> unreadable;
};

}  // namespace norvale
