/*
 * Collects a browser's window changes as a list of steps and later plays them on the desktop in
 * the order they were added. Windows opened in a batch have no number yet, so steps refer to them
 * by the browser's key, and `apply` maps keys to numbers as it goes. It also works out which tab a
 * shortened strip has lost.
 */
#include "Platform/Sim/DesktopChanges.h"

namespace norvale::sim {

void DesktopChanges::open(std::uint64_t key, const Rect& frame, std::string title,
                          std::optional<SimDesktop::TabStrip> tabs) {
    steps.push_back({Step::Kind::open, key, 0, frame, std::move(title), std::move(tabs)});
}

void DesktopChanges::update(std::uint32_t window, std::string title, std::optional<SimDesktop::TabStrip> tabs) {
    steps.push_back({Step::Kind::update, 0, window, {}, std::move(title), std::move(tabs)});
}

void DesktopChanges::close(std::uint32_t window) { steps.push_back({Step::Kind::close, 0, window, {}, {}, {}}); }
void DesktopChanges::raise(std::uint32_t window) { steps.push_back({Step::Kind::raise, 0, window, {}, {}, {}}); }
void DesktopChanges::raiseOpened(std::uint64_t key) { steps.push_back({Step::Kind::raiseOpened, key, 0, {}, {}, {}}); }
void DesktopChanges::activate() { steps.push_back({Step::Kind::activate, 0, 0, {}, {}, {}}); }

std::optional<std::size_t> DesktopChanges::closedTab(const std::vector<std::string>& before,
                                                     const SimDesktop::TabStrip& after) {
    // A strip that is as long as before, or longer, has lost nothing, even if titles differ.
    if (after.titles.size() >= before.size()) return std::nullopt;
    // Titles A, B, C against A, C differ first at 1, so B was closed. If A, B becomes A, the strip
    // ends before 1 and the answer is 1. Among neighbours with equal titles the last is named: A,
    // A, B against A, B gives 1.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (i >= after.titles.size() || before[i] != after.titles[i]) return i;
    return std::nullopt;
}

// The steps are kept, so applying the same batch twice would open its windows twice.
std::map<std::uint64_t, std::uint32_t> DesktopChanges::apply(SimDesktop& desktop, int pid) const {
    std::map<std::uint64_t, std::uint32_t> opened;
    // A window may have gone, or its number may belong to another app, by the time the batch runs;
    // such steps are passed over.
    auto ours = [&](std::uint32_t number) {
        auto window = desktop.window(number);
        return window && window->pid == pid;
    };
    for (const auto& step : steps) {
        switch (step.kind) {
            case Step::Kind::open: {
                SimDesktop::Window window;
                window.pid = pid;
                window.frame = step.frame;
                window.title = step.title;
                window.tabs = step.tabs;
                opened[step.key] = desktop.addWindow(window);
                break;
            }
            case Step::Kind::update:
                if (auto current = desktop.window(step.window); current && current->pid == pid) {
                    // The desktop is called only for what differs, so an unchanged title or strip
                    // sets off nothing.
                    if (current->title != step.title) desktop.setWindowTitle(step.window, step.title);
                    if (current->tabs != step.tabs) desktop.setTabStrip(step.window, step.tabs);
                }
                break;
            case Step::Kind::close:
                if (ours(step.window)) desktop.closeWindow(step.window);
                break;
            case Step::Kind::raise:
                if (ours(step.window)) desktop.raiseWindow(step.window);
                break;
            case Step::Kind::raiseOpened:
                // Finds only windows opened earlier in this batch, so the open step must come
                // before this one; an unknown key does nothing.
                if (auto found = opened.find(step.key); found != opened.end()) desktop.raiseWindow(found->second);
                break;
            case Step::Kind::activate:
                desktop.activate(pid);
                break;
        }
    }
    return opened;
}

}  // namespace norvale::sim
