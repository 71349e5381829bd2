/*
 * Plays a browser that is driven by scripts and keeps its own model of windows and tabs, front
 * window first. Changes come in by direct calls, by scripts that the scripting side hands to run,
 * and by news from the desktop in tabStripChanged and urlOpened. Except for that first kind of
 * news, an edit runs inside change, which supplies the DesktopChanges that collects what the
 * desktop must do, and publish then passes on the window's title and tabs. A script is recognised
 * by its form, never interpreted.
 */
#include "Platform/Sim/SimArc.h"

#include "Platform/Sim/BrowserScene.h"
#include "Platform/Sim/ScriptText.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale::sim {

namespace {

using Line = ScriptText::Line;

// Built once and compared line for line with a script's body. Indentation and blank lines do not
// count, but any other change to the script the program sends needs the same change here, or the
// script is answered as one that does not compile.
const std::vector<Line>& listingForm() {
    static const auto form = ScriptText::exactly({
        "set out to {}",
        "repeat with w in windows",
        "try",
        "set inc to false",
        "try",
        "set inc to incognito of w",
        "end try",
        "set sp to \"\"",
        "try",
        "set sp to title of active space of w",
        "end try",
        "set atid to \"\"",
        "try",
        "set atid to id of active tab of w",
        "end try",
        "set tl to {}",
        "repeat with t in tabs of w",
        "set end of tl to {id of t, title of t, URL of t}",
        "end repeat",
        "set end of out to {id of w, inc, sp, atid, tl}",
        "end try",
        "end repeat",
        "return out",
    });
    return form;
}

// Window 1 is the first window of the model, so this form reads whatever stands in front.
const std::vector<Line>& frontTabForm() {
    static const auto form = ScriptText::exactly({
        "set w to window 1",
        "set t to active tab of w",
        "set sp to \"\"",
        "try",
        "set sp to title of active space of w",
        "end try",
        "return {id of w, id of t, title of t, URL of t, sp}",
    });
    return form;
}

// The first two lines hold one literal each, so the window's id is found at [0][0] of the captures
// and the tab's at [1][0].
const std::vector<Line>& selectForm() {
    static const std::vector<Line> form = {
        {"tell window id LIT"},
        {"select tab id LIT"},
        ScriptText::exact("end tell"),
        ScriptText::exact("activate"),
    };
    return form;
}

// The tab line may occur any number of times, also none, which opens an empty window. Its braces
// are escaped by hand because it is a regular expression and does not go through exact.
const std::vector<Line>& newWindowForm() {
    static const std::vector<Line> form = {
        ScriptText::exact("set w to make new window"),
        {R"(tell w to make new tab with properties \{URL:LIT\})", true},
        ScriptText::exact("activate"),
        ScriptText::exact("return id of w"),
    };
    return form;
}

// The answer to any text that fits no form, worded as a compile error. A script that is understood
// but names a missing window or tab gets cannotGet instead.
ScriptError notUnderstood() { return ScriptError{-2741, "Expected end of line but found identifier."}; }

std::string quoted(const std::string& text) { return fmt::format("\"{}\"", text); }

// Null when no tab carries the active id, as in a window without tabs. The pointer leads into the
// window's own list and holds only until that list changes.
const SimArc::Tab* activeTab(const SimArc::Window& window) {
    for (const auto& tab : window.tabs)
        if (tab.id == window.activeTab) return &tab;
    return nullptr;
}

}  // namespace

SimBrowser::Identity SimArc::defaultIdentity() {
    return {"company.thebrowser.Browser", "Arc", "", "/Applications/Arc.app"};
}

// Declares the terms the forms above use, such as "incognito", "active space" and "select", so a
// term changed in one place needs changing in the other. The text is static because it is returned
// by reference.
const std::string& SimArc::scriptingDictionary() {
    static const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE dictionary SYSTEM "file://localhost/System/Library/DTDs/sdef.dtd">
<dictionary title="Browser Terminology">
  <suite name="Standard Suite" code="core" description="Common classes and commands.">
    <command name="close" code="coreclos" description="Close a window or a tab.">
      <direct-parameter type="specifier"/>
    </command>
    <command name="make" code="corecrel" description="Make a new window or tab.">
      <parameter name="new" code="kocl" type="type"/>
      <parameter name="with properties" code="prdt" type="record" optional="yes"/>
      <result type="specifier"/>
    </command>
    <class name="application" code="capp">
      <element type="window"/>
      <property name="name" code="pnam" type="text" access="r"/>
    </class>
  </suite>
  <suite name="Browser Suite" code="ArcS" description="Windows, spaces and tabs.">
    <command name="select" code="ArcSslct" description="Show a tab or a space.">
      <direct-parameter type="specifier"/>
    </command>
    <class name="window" code="cwin">
      <property name="id" code="ID  " type="text" access="r"/>
      <property name="incognito" code="Inco" type="boolean" access="r"/>
      <property name="active tab" code="AcTb" type="tab" access="r"/>
      <property name="active space" code="AcSp" type="space" access="r"/>
      <element type="tab"/>
      <element type="space"/>
    </class>
    <class name="space" code="Spce">
      <property name="id" code="ID  " type="text" access="r"/>
      <property name="title" code="Titl" type="text" access="r"/>
      <element type="tab"/>
    </class>
    <class name="tab" code="ArTb">
      <property name="id" code="ID  " type="text" access="r"/>
      <property name="title" code="Titl" type="text" access="r"/>
      <property name="URL" code="URL " type="text"/>
    </class>
  </suite>
</dictionary>
)";
    return text;
}

// The parameter hides the member function of the same name and has been moved from by the time the
// body runs, hence this->identity() throughout.
SimArc::SimArc(SimDesktop& desktop, SimScripting& scripting, SimBrowser::Identity identity)
    : SimBrowser(desktop, scripting, std::move(identity)) {
    // Without a bundle at that path there is nothing to attach the dictionary to, and the browser
    // still answers scripts.
    if (auto bundle = desktop.bundle(this->identity().bundlePath)) {
        bundle->scriptingDictionary = scriptingDictionary();
        desktop.addBundle(*bundle);
    }
    // The handler captures this, so it must not outlast the object; the destructor replaces it
    // with an empty one.
    scripting.setScriptHandler(this->identity().bundleIdentifier, [this](const ScriptText& script) { return run(script); });
}

SimArc::~SimArc() { scripting().setScriptHandler(identity().bundleIdentifier, {}); }

// Builds the browser through the same public calls a test would use. Each window is put in front
// of those before it in the model, so the last one listed in the scene becomes window 1.
std::unique_ptr<SimArc> SimArc::fromScene(SimDesktop& desktop, SimScripting& scripting, const nlohmann::json& object) {
    auto browser = std::make_unique<SimArc>(desktop, scripting, BrowserScene::identity(object, defaultIdentity()));
    BrowserScene::applyBehaviour(*browser, object);
    std::size_t index = 0;
    for (const auto& window : BrowserScene::list(object, "windows")) {
        const bool incognito = BrowserScene::flag(window, "incognito");
        const auto id = browser->addWindow(BrowserScene::text(window, "space"), incognito, BrowserScene::frame(window, index++));
        // Remembered and applied after the loop, because every added tab makes itself active. With
        // no tab flagged the last one stays active, and with several flagged the last of them
        // wins.
        std::string active;
        for (const auto& tab : BrowserScene::list(window, "tabs")) {
            const auto tabID = browser->addTab(id, BrowserScene::text(tab, "url"), BrowserScene::text(tab, "title"));
            if (BrowserScene::flag(tab, "active")) active = tabID;
        }
        if (!active.empty()) browser->select(id, active);
    }
    return browser;
}

// Windows and tabs draw on one counter, so no two ids share a number. The first window gets
// W0000001-5A1C-4E0B-9F3D-00009E3779B1; the ull factor makes the product 64 bits wide, so it does
// not wrap at 32.
std::string SimArc::nextID(char prefix) {
    ++serial;
    // Shaped like the browser's own identifiers, and stable from run to run.
    return fmt::format("{}{:07X}-5A1C-4E0B-9F3D-{:012X}", prefix, serial, serial * 2654435761ull);
}

// Null for an unknown id. The pointer leads into the model and must not be kept across an
// insertion or removal of windows.
SimArc::Window* SimArc::find(const std::string& windowID) { return windowWithID(model, windowID); }

// Sends the desktop the whole strip rather than a difference, so it can be called after any edit.
// The selected index is the position of the active tab.
void SimArc::publish(const Window& window, DesktopChanges& changes) const {
    SimDesktop::TabStrip strip;
    for (std::size_t i = 0; i < window.tabs.size(); ++i) {
        strip.titles.push_back(window.tabs[i].title);
        if (window.tabs[i].id == window.activeTab) strip.selected = static_cast<int>(i);
    }
    const auto* active = activeTab(window);
    // A window without an active tab shows the browser's name as its title.
    publishFace(window, active ? active->title : identity().name, std::move(strip), changes);
}

// Does not publish: callers do so once the window has the tabs it should open with. The reference
// returned is good only until the model gains or loses a window.
SimArc::Window& SimArc::makeWindow(const std::string& space, bool incognito, std::optional<Rect> frame,
                                   DesktopChanges& changes) {
    Window window;
    window.id = nextID('W');
    // Takes the number nextID has just used, so the id has to be made first. That gives each
    // window a key of its own.
    window.key = serial;
    window.incognito = incognito;
    window.space = space;
    // With no frame given, the count of windows already there serves as the index, as the running
    // index does in fromScene. It is read before the insertion, so the first window gets 0.
    window.frame = frame.value_or(BrowserScene::frame(nullptr, model.size()));
    // The front of the model is window 1. The local window is moved from here, which is why its
    // key is read back from the model below.
    model.insert(model.begin(), std::move(window));
    changes.raiseOpened(model.front().key);
    return model.front();
}

// An empty title is replaced by one made from the address. Publishing is again left to the caller,
// so that several tabs can go in at once.
SimArc::Tab& SimArc::makeTab(Window& window, const std::string& url, const std::string& title) {
    Tab tab{nextID('T'), title.empty() ? BrowserScene::pageTitle(url) : title, url};
    window.tabs.push_back(std::move(tab));
    // A new tab opens in front, as a click on a link to a new tab or "make new tab" does.
    window.activeTab = window.tabs.back().id;
    return window.tabs.back();
}

std::string SimArc::addWindow(const std::string& space, bool incognito, std::optional<Rect> frame) {
    followDesktop(model);
    return change(model, [&](DesktopChanges& changes) {
        auto& window = makeWindow(space, incognito, frame, changes);
        publish(window, changes);
        return window.id;
    });
}

// An unknown window gives an empty id and changes nothing.
std::string SimArc::addTab(const std::string& windowID, const std::string& url, const std::string& title) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(windowID);
        if (!window) return std::string();
        auto id = makeTab(*window, url, title).id;
        publish(*window, changes);
        return id;
    });
}

// Both ids are checked before the write, so a failed call leaves the active tab as it was. Unlike
// the script form for selecting, this does not bring the browser forward.
bool SimArc::select(const std::string& windowID, const std::string& tabID) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(windowID);
        if (!window) return false;
        if (std::none_of(window->tabs.begin(), window->tabs.end(), [&](const Tab& tab) { return tab.id == tabID; }))
            return false;
        window->activeTab = tabID;
        publish(*window, changes);
        return true;
    });
}

std::vector<SimArc::Window> SimArc::windows() { return windowsOf(model); }

// followDesktop runs first and outside change, so perform works on the model as that call leaves
// it.
std::expected<AEDesc, ScriptError> SimArc::run(const ScriptText& script) {
    followDesktop(model);
    return change(model, [&](DesktopChanges& changes) { return perform(script, changes); });
}

ScriptError SimArc::cannotGet(const std::string& what) const {
    return ScriptError{ae::noSuchObject, fmt::format("{} got an error: Can\u2019t get {}.", identity().name, what)};
}

// A one-line tell goes to command; a body is tried against the forms in turn. Each branch that can
// refuse does so before it edits the model, so a script that fails leaves no half-made change.
std::expected<AEDesc, ScriptError> SimArc::perform(const ScriptText& script, DesktopChanges& changes) {
    if (script.command) return command(*script.command, changes);
    const auto& body = script.body;

    if (ScriptText::match(body, listingForm())) {
        auto out = AEDesc::list();
        for (const auto& window : model) {
            auto tabs = AEDesc::list();
            for (const auto& tab : window.tabs)
                tabs.append(AEDesc::list({AEDesc::text(tab.id), AEDesc::text(tab.title), AEDesc::text(tab.url)}));
            // The fields stand in the order of the form's "set end of out" line, since a list in
            // the reply carries no names: id, incognito, space, active tab, tabs.
            out.append(AEDesc::list({AEDesc::text(window.id), AEDesc::boolean(window.incognito), AEDesc::text(window.space),
                                     AEDesc::text(window.activeTab), std::move(tabs)}));
        }
        return out;
    }

    if (ScriptText::match(body, frontTabForm())) {
        // Checked first because the code below takes the front window, which an empty model does
        // not have.
        if (model.empty())
            return std::unexpected(ScriptError{-1719, fmt::format("{} got an error: Can\u2019t get window 1. Invalid index.", identity().name)});
        const auto& window = model.front();
        const auto* tab = activeTab(window);
        if (!tab) return std::unexpected(cannotGet(fmt::format("active tab of window id {}", quoted(window.id))));
        return AEDesc::list({AEDesc::text(window.id), AEDesc::text(tab->id), AEDesc::text(tab->title),
                             AEDesc::text(tab->url), AEDesc::text(window.space)});
    }

    if (auto captures = ScriptText::match(body, selectForm())) {
        const auto& windowID = (*captures)[0][0];
        const auto& tabID = (*captures)[1][0];
        auto* window = find(windowID);
        if (!window) return std::unexpected(cannotGet(fmt::format("window id {}", quoted(windowID))));
        if (std::none_of(window->tabs.begin(), window->tabs.end(), [&](const Tab& tab) { return tab.id == tabID; }))
            return std::unexpected(cannotGet(fmt::format("tab id {} of window id {}", quoted(tabID), quoted(windowID))));
        window->activeTab = tabID;
        publish(*window, changes);
        changes.activate();
        note(fmt::format("Selected tab {} in window {} of {}", tabID, windowID, identity().name));
        // This script returns nothing, so success is an empty reply.
        return AEDesc::null();
    }

    if (auto captures = ScriptText::match(body, newWindowForm())) {
        auto& window = makeWindow({}, false, std::nullopt, changes);
        // The captures hold one entry for the first line, one for each tab and two for the closing
        // lines. Two addresses make five entries, so i runs over 1 and 2; with none there are
        // three and the loop does not run. Adding to i instead of subtracting from the size keeps
        // the unsigned arithmetic from wrapping.
        for (std::size_t i = 1; i + 2 < captures->size(); ++i) makeTab(window, (*captures)[i][0], {});
        publish(window, changes);
        changes.activate();
        note(fmt::format("Opened a window with {} tabs in {}", window.tabs.size(), identity().name));
        return AEDesc::text(window.id);
    }

    return std::unexpected(notUnderstood());
}

// Handles the text after "to" in a one-line tell. The fixed commands are compared as they stand,
// and those with ids are matched as forms of a single line.
std::expected<AEDesc, ScriptError> SimArc::command(const std::string& text, DesktopChanges& changes) {
    if (text == "activate") {
        changes.activate();
        return AEDesc::null();
    }
    // Opens a window without tabs and, unlike the form with addresses, neither activates the
    // browser nor returns the id.
    if (text == "make new window") {
        auto& window = makeWindow({}, false, std::nullopt, changes);
        publish(window, changes);
        note(fmt::format("Opened a new window in {}", identity().name));
        return AEDesc::null();
    }
    if (auto captures = ScriptText::match({text}, {{"close tab id LIT of window id LIT"}})) {
        // Both literals stand on one line and so share the first entry. The references lead into
        // the captures, not the model, and therefore stay good after the tab is erased.
        const auto& tabID = (*captures)[0][0];
        const auto& windowID = (*captures)[0][1];
        auto* window = find(windowID);
        if (!window) return std::unexpected(cannotGet(fmt::format("window id {}", quoted(windowID))));
        auto tab = std::find_if(window->tabs.begin(), window->tabs.end(), [&](const Tab& t) { return t.id == tabID; });
        if (tab == window->tabs.end())
            return std::unexpected(cannotGet(fmt::format("tab id {} of window id {}", quoted(tabID), quoted(windowID))));
        // Worked out before the erase, which invalidates the iterator.
        const auto position = tab - window->tabs.begin();
        window->tabs.erase(tab);
        if (window->activeTab == tabID) {
            // The neighbour that took the closed tab's place comes forward, else the one before it.
            const auto next = std::min<std::ptrdiff_t>(position, static_cast<std::ptrdiff_t>(window->tabs.size()) - 1);
            // With A, B, C open, closing an active A leaves position 0, now B; closing an active C
            // gives min(2, 1) = 1, again B. Closing the only tab gives -1, which is why the
            // arithmetic is signed, and the window is left with no active tab.
            window->activeTab = next >= 0 ? window->tabs[static_cast<std::size_t>(next)].id : std::string();
        }
        publish(*window, changes);
        note(fmt::format("Closed tab {} of window {} in {}", tabID, windowID, identity().name));
        return AEDesc::null();
    }
    if (auto captures = ScriptText::match({text}, {{"close window id LIT"}})) {
        const auto& windowID = (*captures)[0][0];
        auto* window = find(windowID);
        if (!window) return std::unexpected(cannotGet(fmt::format("window id {}", quoted(windowID))));
        // Has to come before the removal from the model, after which the pointer no longer leads
        // to this window. A number of 0 means there is no desktop window to close, and only the
        // model's entry goes.
        if (window->number != 0) changes.close(window->number);
        std::erase_if(model, [&](const Window& w) { return w.id == windowID; });
        note(fmt::format("Closed window {} in {}", windowID, identity().name));
        return AEDesc::null();
    }
    return std::unexpected(notUnderstood());
}

// Takes over a change the desktop reports in a window's tabs. It takes the lock itself and
// publishes nothing, since the strip comes from the desktop already; a number that no window
// carries is ignored.
void SimArc::tabStripChanged(std::uint32_t number, const std::optional<SimDesktop::TabStrip>& strip) {
    std::lock_guard guard(lock());
    for (auto& window : model) {
        if (window.number != number) continue;
        // A strip that is gone or empty clears the tabs, but the window itself stays in the model.
        if (!strip || strip->titles.empty()) {
            window.tabs.clear();
            window.activeTab.clear();
            return;
        }
        std::vector<std::string> titles;
        for (const auto& tab : window.tabs) titles.push_back(tab.title);
        // The titles held so far are compared with the new strip to find the tab that went. At
        // most one tab is dropped per call, and none is ever added here.
        if (auto closed = DesktopChanges::closedTab(titles, *strip))
            window.tabs.erase(window.tabs.begin() + static_cast<std::ptrdiff_t>(*closed));
        // A negative selection is raised to 0 before the cast, which would otherwise turn it into
        // a huge index. One past the end leaves the active tab unchanged.
        const auto selected = static_cast<std::size_t>(std::max(strip->selected, 0));
        if (selected < window.tabs.size()) window.activeTab = window.tabs[selected].id;
        return;
    }
}

// The address opens as a new, active tab in the front window, or in a window made for it when
// there is none.
void SimArc::urlOpened(const std::string& url) {
    followDesktop(model);
    change(model, [&](DesktopChanges& changes) {
        // The pointer stays good through the calls below, because makeTab adds to the window's own
        // tabs and not to the model.
        auto* window = model.empty() ? &makeWindow({}, false, std::nullopt, changes) : &model.front();
        makeTab(*window, url, {});
        publish(*window, changes);
        note(fmt::format("Opened {} in {}", url, identity().name));
    });
}

}  // namespace norvale::sim
