#pragma once

// What the window switcher pins for a card, and the one line of its pin menu. A window pin remembers the
// window's row, its owner and what tells it apart later: a browser window's tabs, an app window's number
// and frame.

#include "Model/PinnedWindow.h"
#include "Model/Tab/Profile.h"
#include "Panel/PanelModel.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace norvale {

class SwitcherPins {
public:
    SwitcherPins() = delete;

    // What `PinStore::toggleWindow` takes for a window row.
    struct Payload {
        PinnedWindow window;
        std::string title;
        std::string app;
        std::optional<Profile> profile;
        bool operator==(const Payload&) const = default;
    };

    // The process id of a browser's running app, none when it does not run.
    using BrowserPID = std::function<std::optional<int>(const BrowserKind&)>;

    // A browser window's or app window's pin; none for any other row.
    static std::optional<Payload> payload(const PanelModel::Item& item, const BrowserPID& browserPID);

    // "Unpin" for a pinned window, always enabled; else "Pin", enabled while a slot is free. ⌘P either
    // way. Its run step is the caller's.
    static PanelModel::Action menuLine(bool pinned, std::size_t pinCount);
};

}  // namespace norvale
