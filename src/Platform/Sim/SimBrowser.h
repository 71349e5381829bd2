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
#include <type_traits>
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
    // the browser's windows, the system opened an address in the browser, or it opened the browser with
    // arguments for it.
    virtual void tabStripChanged(std::uint32_t window, const std::optional<SimDesktop::TabStrip>& strip);
    virtual void urlOpened(const std::string& url);
    virtual void launchedWith(const std::vector<std::string>& arguments);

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

    // The steps shared by the browsers that keep their own windows front to back in a `model`, each window
    // with its desktop `number` (0 until shown), its `frame` and a `desktopKey()` that names it until
    // the desktop gives it a number.
    //
    // Puts the model in the desktop's stacking order and drops the windows the desktop no longer has;
    // `onClosed` runs under `lock()` when any went. Called before taking the lock.
    template <typename Window, typename OnClosed>
    void followDesktop(std::vector<Window>& model, OnClosed onClosed);
    template <typename Window>
    void followDesktop(std::vector<Window>& model) { followDesktop(model, [] {}); }
    // Runs `decide` on a fresh set of changes under `lock()`, then hands them to the desktop and gives each
    // window they opened its number. Answers what `decide` answers.
    template <typename Window, typename Decide>
    auto change(std::vector<Window>& model, Decide decide);
    // The model in the desktop's order.
    template <typename Window>
    std::vector<Window> windowsOf(std::vector<Window>& model);
    // The model's window with the browser's own `id`, or none.
    template <typename Window, typename ID>
    static Window* windowWithID(std::vector<Window>& model, const ID& id);
    // A window's face on the desktop: opened when not yet shown, updated otherwise.
    template <typename Window>
    static void publishFace(const Window& window, std::string title, SimDesktop::TabStrip strip, DesktopChanges& changes);

    // Puts a browser's windows (front to back, each with its desktop `number`) in the desktop's order
    // `order` and drops those the desktop no longer has. Windows not yet shown (number 0) go in front,
    // where they are about to appear. Answers whether any window went.
    template <typename Window>
    static bool arrange(std::vector<Window>& model, const std::vector<std::uint32_t>& order);
    // Hands `changes` to the desktop, then gives each window they opened its number. Takes `lock()` only
    // after the desktop is done.
    template <typename Window>
    void carryOut(const DesktopChanges& changes, std::vector<Window>& model);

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

template <typename Window>
void SimBrowser::carryOut(const DesktopChanges& changes, std::vector<Window>& model) {
    const auto opened = changes.apply(desk, processID);
    std::lock_guard guard(mutex);
    for (auto& window : model)
        if (auto found = opened.find(window.desktopKey()); found != opened.end()) window.number = found->second;
}

template <typename Window, typename OnClosed>
void SimBrowser::followDesktop(std::vector<Window>& model, OnClosed onClosed) {
    const auto order = windowsFrontToBack();
    std::lock_guard guard(mutex);
    if (arrange(model, order)) onClosed();
}

template <typename Window, typename Decide>
auto SimBrowser::change(std::vector<Window>& model, Decide decide) {
    DesktopChanges changes;
    using Answer = decltype(decide(changes));
    if constexpr (std::is_void_v<Answer>) {
        {
            std::lock_guard guard(mutex);
            decide(changes);
        }
        carryOut(changes, model);
    } else {
        std::optional<Answer> answer;
        {
            std::lock_guard guard(mutex);
            answer.emplace(decide(changes));
        }
        carryOut(changes, model);
        return std::move(*answer);
    }
}

template <typename Window>
std::vector<Window> SimBrowser::windowsOf(std::vector<Window>& model) {
    followDesktop(model);
    std::lock_guard guard(mutex);
    return model;
}

template <typename Window, typename ID>
Window* SimBrowser::windowWithID(std::vector<Window>& model, const ID& id) {
    for (auto& window : model)
        if (window.id == id) return &window;
    return nullptr;
}

template <typename Window>
void SimBrowser::publishFace(const Window& window, std::string title, SimDesktop::TabStrip strip, DesktopChanges& changes) {
    if (window.number == 0) changes.open(window.desktopKey(), window.frame, std::move(title), std::move(strip));
    else changes.update(window.number, std::move(title), std::move(strip));
}

}  // namespace norvale::sim
