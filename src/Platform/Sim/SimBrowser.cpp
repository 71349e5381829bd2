/*
 * Ties a simulated browser to the desktop and the scripting registry: construction installs a
 * bundle, starts an app and attaches the browser, and the process number gained there keys most
 * later calls. Window state is read from the desktop each time instead of being cached here. The
 * mutex guards only the journal and its echo in this code, and the desktop is called without
 * taking it.
 */
#include "Platform/Sim/SimBrowser.h"

#include <algorithm>

namespace norvale::sim {

// The order matters: the bundle is installed before the app that refers to it, and attaching comes
// last, when the process number is already known.
SimBrowser::SimBrowser(SimDesktop& desktop, SimScripting& scripting, Identity identity)
    : desk(desktop), registry(scripting), who(std::move(identity)) {
    // An identity named "Brave Browser" with no path gets "/Applications/Brave Browser.app". This
    // is settled first because both the bundle and the app copy the path.
    if (who.bundlePath.empty()) who.bundlePath = "/Applications/" + who.name + ".app";
    SimDesktop::Bundle bundle;
    bundle.path = who.bundlePath;
    bundle.info.identifier = who.bundleIdentifier;
    bundle.info.name = who.name;
    bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
    desk.addBundle(bundle);
    SimDesktop::App app;
    app.bundleIdentifier = who.bundleIdentifier;
    app.name = who.name;
    app.bundlePath = who.bundlePath;
    processID = desk.addApp(app);
    registry.attach(*this);
}

SimBrowser::~SimBrowser() { registry.detach(*this); }

bool SimBrowser::isRunning() const { return desk.app(processID).has_value(); }

void SimBrowser::quit() {
    note(who.name + " quit");
    desk.quit(processID);
}

namespace {

// Each setter changes one trait and keeps the others the process has.
template <typename Field, typename Value>
void setTrait(SimScripting& registry, int pid, Field SimScripting::Behaviour::*trait, Value value) {
    // The whole behaviour is read, changed and written back, so setting a delay on a process that
    // already hangs leaves it hanging.
    auto behaviour = registry.behaviour(pid);
    behaviour.*trait = value;
    registry.setBehaviour(pid, behaviour);
}

}  // namespace

void SimBrowser::setDelay(double seconds) { setTrait(registry, processID, &SimScripting::Behaviour::delay, seconds); }
void SimBrowser::setHangs(bool hangs) { setTrait(registry, processID, &SimScripting::Behaviour::hangs, hangs); }
void SimBrowser::setQuitsMidCall(bool quits) { setTrait(registry, processID, &SimScripting::Behaviour::quitsMidCall, quits); }
void SimBrowser::setRealDelay(double seconds) { setTrait(registry, processID, &SimScripting::Behaviour::realDelay, seconds); }

// Keyed by bundle identifier, unlike the traits above, which belong to the process.
void SimBrowser::setAutomation(int status, int answer) { registry.setAutomation(who.bundleIdentifier, status, answer); }

std::vector<std::string> SimBrowser::journal() const {
    std::lock_guard guard(mutex);
    return lines;
}

// These do nothing by default, so a derived browser overrides just the events it handles.
void SimBrowser::tabStripChanged(std::uint32_t, const std::optional<SimDesktop::TabStrip>&) {}
void SimBrowser::urlOpened(const std::string&) {}

void SimBrowser::launchedWith(const std::vector<std::string>&) {}

std::uint32_t SimBrowser::show(const Rect& frame, const std::string& title,
                               const std::optional<SimDesktop::TabStrip>& tabs) {
    SimDesktop::Window window;
    window.pid = processID;
    window.frame = frame;
    window.title = title;
    window.tabs = tabs;
    return desk.addWindow(window);
}

void SimBrowser::show(std::uint32_t number, const std::string& title, const std::optional<SimDesktop::TabStrip>& tabs) {
    // The window may have gone since the caller learnt its number; the update is then dropped.
    // Comparing first spares the desktop calls that would change nothing.
    auto current = desk.window(number);
    if (!current) return;
    if (current->title != title) desk.setWindowTitle(number, title);
    if (current->tabs != tabs) desk.setTabStrip(number, tabs);
}

void SimBrowser::hide(std::uint32_t number) {
    if (desk.window(number)) desk.closeWindow(number);
}

std::vector<std::uint32_t> SimBrowser::windowsFrontToBack() const {
    std::vector<std::uint32_t> numbers;
    for (const auto& window : desk.windows(processID)) numbers.push_back(window.number);
    return numbers;
}

bool SimBrowser::isOnDesktop(std::uint32_t number) const {
    auto window = desk.window(number);
    // The lookup is by number alone and can find another app's window, so the owner is checked as
    // well.
    return window && window->pid == processID;
}

void SimBrowser::note(std::string line) {
    // The mutex is recursive, so a derived browser can add a line while it already holds `lock()`.
    std::lock_guard guard(mutex);
    // The echo comes before the move, which would leave `line` without its text.
    if (echo) echo(line);
    lines.push_back(std::move(line));
}

void SimBrowser::setJournalEcho(std::function<void(const std::string&)> journalEcho) {
    std::lock_guard guard(mutex);
    echo = std::move(journalEcho);
}

}  // namespace norvale::sim
