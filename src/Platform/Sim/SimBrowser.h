#pragma once

// The common ground of the simulated browsers: a running app on the desktop whose windows the browser
// keeps in step with its own model (each window's title, tab strip and frame), its behaviours as a
// scriptable process (slow, hung, quitting in the middle of a call, refusing automation), and a journal
// of what it did, in sentences a person reads in a staged run ("Selected tab 2 of window 3 in Brave").
//
// A derived browser keeps its windows and tabs under `lock()` (the program reaches it from the
// script runner's queues and the desktop from the main loop) and calls `show`/`hide` whenever a window's
// face changes. The order of its windows is the desktop's: raising a window through accessibility
// makes it the browser's front window too, as it does in a real browser.

#include "Platform/Sim/DesktopChanges.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimScripting.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace norvale::sim {

class SimBrowser {
public:
    struct Identity {
        std::string bundleIdentifier;  // "com.brave.Browser"
        std::string name;              // "Brave Browser": the app's name
        std::string titleName;         // "Brave": what its window titles end with; may be empty
        std::string bundlePath;        // "/Applications/Brave Browser.app"; made from the name when empty
    };

    // Installs the bundle and starts the app.
    SimBrowser(SimDesktop& desktop, SimScripting& scripting, Identity identity);
    virtual ~SimBrowser();
    SimBrowser(const SimBrowser&) = delete;
    SimBrowser& operator=(const SimBrowser&) = delete;

    const Identity& identity() const { return who; }
    int pid() const { return processID; }
    bool isRunning() const;
    // The app quits: its windows go.
    void quit();

    void setDelay(double seconds);
    void setHangs(bool hangs);
    void setQuitsMidCall(bool quits);
    void setRealDelay(double seconds);
    void setAutomation(int status, int answer = ae::noError);

    std::vector<std::string> journal() const;
    // Each new journal line is also handed to `echo` (staged runs print them). The echo runs with the
    // browser's lock held, so it must not call into the desktop or the browser.
    void setJournalEcho(std::function<void(const std::string&)> echo);

    // From the desktop, through the scripting registry: accessibility pressed or closed a tab of one of
    // the browser's windows, or the system opened an address in the browser.
    virtual void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip);
    virtual void urlOpened(const std::string& url);

protected:
    SimDesktop& desktop() { return desk; }
    SimScripting& scripting() { return registry; }
    std::recursive_mutex& lock() const { return mutex; }

    // A new window on the desktop in front of the browser's others; returns its number.
    std::uint32_t show(const Rect& frame, const std::string& title, const std::optional<SimDesktop::TabStrip>& tabs);
    // Updates a window's title and tab strip when they changed.
    void show(std::uint32_t window, const std::string& title, const std::optional<SimDesktop::TabStrip>& tabs);
    void hide(std::uint32_t window);
    // The browser's windows on the desktop, front to back. Never called under `lock()`: the desktop
    // calls into the browser while holding its own lock, so the browser must not wait for it the other way.
    std::vector<std::uint32_t> windowsFrontToBack() const;
    std::vector<SimDesktop::Window> desktopWindows() const { return desk.windows(processID); }
    bool isOnDesktop(std::uint32_t window) const;
    void note(std::string line);

    // Puts a browser's windows (front to back, each with its desktop `number`) in the desktop's order
    // `order` and drops those the desktop no longer has. Windows not yet shown (number 0) go in front,
    // where they are about to appear. Answers whether any window went.
    template <typename Window>
    static bool arrange(std::vector<Window>& model, const std::vector<std::uint32_t>& order);
    // Hands `changes` to the desktop, then gives each window they opened its number; `keyOf` names a
    // window as the changes did. Takes `lock()` only after the desktop is done.
    template <typename Window, typename KeyOf>
    void carryOut(const DesktopChanges& changes, std::vector<Window>& model, KeyOf keyOf);

private:
    SimDesktop& desk;
    SimScripting& registry;
    Identity who;
    int processID = 0;
    mutable std::recursive_mutex mutex;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> echo;
};

template <typename Window>
bool SimBrowser::arrange(std::vector<Window>& model, const std::vector<std::uint32_t>& order) {
    std::vector<Window> arranged;
    for (auto number : order)
        for (auto& window : model)
            if (window.number == number) arranged.push_back(std::move(window));
    for (auto& window : model)
        if (window.number == 0) arranged.insert(arranged.begin(), std::move(window));
    const bool closed = arranged.size() != model.size();
    model = std::move(arranged);
    return closed;
}

template <typename Window, typename KeyOf>
void SimBrowser::carryOut(const DesktopChanges& changes, std::vector<Window>& model, KeyOf keyOf) {
    const auto opened = changes.apply(desk, processID);
    std::lock_guard guard(mutex);
    for (auto& window : model)
        if (auto found = opened.find(keyOf(window)); found != opened.end()) window.number = found->second;
}

}  // namespace norvale::sim
