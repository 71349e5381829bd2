#include "Switcher/SwitcherPins.h"

#include "Model/AppWindow.h"
#include "Model/PinStore.h"
#include "Model/Tab/BrowserWindow.h"
#include "Runtime/Localized.h"

namespace norvale {

std::optional<SwitcherPins::Payload> SwitcherPins::payload(const PanelModel::Item& item, const BrowserPID& browserPID) {
    if (const auto* window = item.as<BrowserWindow>()) {
        PinnedWindow pinned{.key = item.id(),
                            .pid = browserPID ? browserPID(window->browser).value_or(0) : 0,
                            .browserWindowID = window->windowID,
                            .appName = window->browser.name,
                            .isBrowserWindow = true};
        for (const BrowserTab& tab : window->tabs) pinned.urls.push_back(tab.url);
        if (auto active = window->active()) pinned.frontURL = active->url;
        return Payload{.window = std::move(pinned),
                       .title = window->title(),
                       .app = window->browser.bundleID,
                       .profile = window->profile};
    }
    if (const auto* window = item.as<AppWindow>()) {
        PinnedWindow pinned{.key = item.id(), .pid = window->pid, .windowID = window->windowID, .appName = window->appName};
        // A minimized window's frame says nothing about where it will stand again.
        if (!window->isMinimized)
            pinned.frame = PinnedWindow::Frame{.x = window->frame.minX(),
                                               .y = window->frame.minY(),
                                               .width = window->frame.size.width,
                                               .height = window->frame.size.height};
        return Payload{.window = std::move(pinned),
                       .title = window->title.empty() ? window->appName : window->title,
                       .app = window->bundleID.value_or(std::to_string(window->pid)),
                       .profile = std::nullopt};
    }
    return std::nullopt;
}

PanelModel::Action SwitcherPins::menuLine(bool pinned, std::size_t pinCount) {
    return PanelModel::Action{
        .id = "pin",
        .title = pinned ? tr("Unpin", "Window switcher: the card menu's line that removes the window's pin")
                        : tr("Pin", "Window switcher: the card menu's line that pins the window"),
        .keys = {"⌘", "P"},
        .enabled = pinned || pinCount < PinStore::kSlots,
        .group = 0,
    };
}

}  // namespace norvale
