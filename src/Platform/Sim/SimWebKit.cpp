/*
 * Simulates a scriptable browser whose windows and tabs live in `model`. A script arrives through
 * the handler set in the constructor and goes to `run`, which follows the desktop and lets
 * `perform` act inside `change`. `perform` does not interpret AppleScript: it compares the text
 * with a few fixed forms, takes the numbers and literals out of it and plays their effect on the
 * model. `tabStripChanged` and `urlOpened` bring in what happens on the desktop's side. Tab
 * positions count from 1 as in AppleScript, and a window's `current` of 0 means that it has no
 * current tab.
 */
#include "Platform/Sim/SimWebKit.h"

#include "Platform/Sim/BrowserScene.h"
#include "Platform/Sim/ScriptText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace norvale::sim {

namespace {

using Line = ScriptText::Line;

// These lines are compared word for word. They give each value a default before the flag blocks
// run, and `listing` must answer with the same defaults for what was not asked.
const std::vector<std::string> listingHead = {
    "set out to {}", "repeat with w in (every window)", "try", "set b to {0, 0, 0, 0}", "set cur to 0",
    "set curURL to \"\"", "set prof to \"\"", "set sp to \"\"",
};
// The first line fixes the eight values of a window and their order; `listing` builds its answer
// in that order.
const std::vector<std::string> listingTail = {
    "set end of out to {id of w, b, cur, name of every tab of w, URL of every tab of w, curURL, prof, sp}",
    "end try",
    "end repeat",
    "return out",
};

// The statements a listing's flag blocks may hold, each inside its own try.
enum class Ask { bounds, currentIndex, currentURL, profile, space };
// Only these exact statements are known. Any other line makes `listing` refuse the whole script,
// not just its block.
std::optional<Ask> askOf(const std::string& line) {
    if (line == "set b to bounds of w") return Ask::bounds;
    if (line == "set cur to index of current tab of w") return Ask::currentIndex;
    if (line == "set curURL to URL of current tab of w") return Ask::currentURL;
    if (line == "set prof to profile of w") return Ask::profile;
    if (line == "set sp to space of w") return Ask::space;
    return std::nullopt;
}

const std::vector<Line>& frontTabForm() {
    static const auto form = ScriptText::exactly({
        "repeat with w in windows", "try", "set t to current tab of w", "set i to 0", "try", "set i to index of t",
        "end try", "return {id of w, i, name of t, URL of t}", "end try", "end repeat", "return {}",
    });
    return form;
}

// NUM and LIT stand for a number and a string literal to capture, and the backslashes keep
// brackets literal. Captures are looked up by line and then by place in the line: [1][0] is the
// tab index of the second line, [7][0] the address in the loop. Adding or removing a line here
// moves the positions that `perform` reads.
const std::vector<Line>& switchForm() {
    static const std::vector<Line> form = {
        {"set w to window id NUM"},
        {"set i to NUM"},
        {R"(if \(URL of tab i of w\) is not LIT then)"},
        ScriptText::exact("set i to 0"),
        ScriptText::exact("set n to 0"),
        ScriptText::exact("repeat with t in tabs of w"),
        ScriptText::exact("set n to n + 1"),
        {R"(if \(URL of t\) is LIT then)"},
        ScriptText::exact("set i to n"),
        ScriptText::exact("exit repeat"),
        ScriptText::exact("end if"),
        ScriptText::exact("end repeat"),
        ScriptText::exact("end if"),
        ScriptText::exact("if i > 0 then set current tab of w to tab i of w"),
        ScriptText::exact("set index of w to 1"),
        ScriptText::exact("activate"),
        ScriptText::exact("return bounds of w"),
    };
    return form;
}

const std::vector<Line>& raiseForm() {
    static const std::vector<Line> form = {
        {"set w to window id NUM"},
        ScriptText::exact("set index of w to 1"),
        ScriptText::exact("activate"),
        ScriptText::exact("return {bounds of w, name of current tab of w}"),
    };
    return form;
}

// `perform` reads the listed tab and its address as [1][0] and [1][1], and the address sought by
// the loop as [6][0], so the order of lines matters here too.
const std::vector<Line>& closeTabForm() {
    static const std::vector<Line> form = {
        {"set w to window id NUM"},
        {R"(if \(URL of tab NUM of w\) is LIT then)"},
        {"close tab NUM of w"},
        ScriptText::exact("return"),
        ScriptText::exact("end if"),
        ScriptText::exact("repeat with t in tabs of w"),
        {R"(if \(URL of t\) is LIT then)"},
        ScriptText::exact("close t"),
        ScriptText::exact("exit repeat"),
        ScriptText::exact("end if"),
        ScriptText::exact("end repeat"),
    };
    return form;
}

// The lines marked `true` may be missing or repeated, so the captures after them have no fixed
// position. `perform` works it out from the number of captured lines.
const std::vector<Line>& newWindowForm() {
    static const std::vector<Line> form = {
        {R"(make new document with properties \{URL:LIT\})"},
        ScriptText::exact("set w to window 1"),
        {R"(make new tab at end of tabs of w with properties \{URL:LIT\})", true},
        {"set current tab of w to tab NUM of w"},
        {R"(set bounds of w to \{NUM, NUM, NUM, NUM\})", true},
        ScriptText::exact("activate"),
        ScriptText::exact("return id of w"),
    };
    return form;
}

// The answer to a script that fits no known form. It reads as an error of the script's text and
// so, unlike `error`, does not name the browser.
ScriptError notUnderstood() { return ScriptError{-2741, "Expected end of line but found identifier."}; }

// Text that does not start with a number gives 0, and a value beyond 64 bits stops at the end of
// the range; neither is reported.
std::int64_t number(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// {left, top, right, bottom} in the desktop's top-left coordinates, as the browser's bounds are.
AEDesc bounds(const Rect& frame) {
    // Edges are rounded, not cut off: 10.5 becomes 11. A frame at (100, 50) that is 800 wide and
    // 600 high gives {100, 50, 900, 650}.
    auto edge = [](double value) { return AEDesc::int32(static_cast<std::int32_t>(std::lround(value))); };
    return AEDesc::list({edge(frame.minX()), edge(frame.minY()), edge(frame.maxX()), edge(frame.maxY())});
}

// Stands in for the page's name in the title of a window without a current tab.
const char* startPage = "Start Page";

}  // namespace

SimBrowser::Identity SimWebKit::defaultIdentity() { return {"com.apple.Safari", "Safari", "", "/Applications/Safari.app"}; }

std::string SimWebKit::scriptingDictionary(const Options& options) {
    // The property is declared only when profiles are offered, in step with `listing`, which gives
    // an empty profile otherwise. The text brings its own line break, so leaving it out leaves no
    // blank line.
    const std::string profile =
        options.profiles ? "\n      <property name=\"profile\" code=\"Wprf\" type=\"text\" access=\"r\"/>" : "";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE dictionary SYSTEM "file://localhost/System/Library/DTDs/sdef.dtd">
<dictionary title="Browser Terminology">
  <suite name="Standard Suite" code="core" description="Common classes and commands.">
    <command name="close" code="coreclos" description="Close a document, a window or a tab.">
      <direct-parameter type="specifier"/>
    </command>
    <command name="make" code="corecrel" description="Make a new document, window or tab.">
      <parameter name="new" code="kocl" type="type"/>
      <parameter name="at" code="insh" type="location specifier" optional="yes"/>
      <parameter name="with properties" code="prdt" type="record" optional="yes"/>
      <result type="specifier"/>
    </command>
    <class name="application" code="capp">
      <element type="document"/>
      <element type="window"/>
      <property name="name" code="pnam" type="text" access="r"/>
    </class>
    <class name="document" code="docu">
      <property name="name" code="pnam" type="text" access="r"/>
      <property name="URL" code="pURL" type="text"/>
    </class>
    <class name="window" code="cwin">
      <property name="id" code="ID  " type="integer" access="r"/>
      <property name="name" code="pnam" type="text" access="r"/>
      <property name="index" code="pidx" type="integer"/>
      <property name="bounds" code="pbnd" type="rectangle"/>)" +
           profile + R"(
      <element type="tab"/>
    </class>
  </suite>
  <suite name="Browser Suite" code="sfri" description="Tabs of the browser's windows.">
    <class-extension extends="window">
      <property name="current tab" code="cTab" type="tab" access="rw"/>
    </class-extension>
    <class name="tab" code="bTab">
      <property name="name" code="pnam" type="text" access="r"/>
      <property name="URL" code="pURL" type="text"/>
      <property name="index" code="pidx" type="integer" access="r"/>
      <property name="visible" code="pvis" type="boolean" access="r"/>
    </class>
  </suite>
</dictionary>
)";
}

SimWebKit::SimWebKit(SimDesktop& desktop, SimScripting& scripting)
    : SimWebKit(desktop, scripting, defaultIdentity(), Options{}) {}

SimWebKit::SimWebKit(SimDesktop& desktop, SimScripting& scripting, SimBrowser::Identity identity, Options options)
    : SimBrowser(desktop, scripting, std::move(identity)), offers(options) {
    // The parameter `identity` has been moved from and hides the method of that name, hence
    // `this->`. The bundle must be on the desktop already to get a dictionary; if it is not, none
    // is added.
    if (auto bundle = desktop.bundle(this->identity().bundlePath)) {
        bundle->scriptingDictionary = scriptingDictionary(offers);
        desktop.addBundle(*bundle);
    }
    scripting.setScriptHandler(this->identity().bundleIdentifier, [this](const ScriptText& script) { return run(script); });
}

// The handler holds `this`, so it is replaced by an empty one before the object goes. Otherwise
// the next script would call into a destroyed browser.
SimWebKit::~SimWebKit() { scripting().setScriptHandler(identity().bundleIdentifier, {}); }

std::unique_ptr<SimWebKit> SimWebKit::fromScene(SimDesktop& desktop, SimScripting& scripting, const nlohmann::json& object) {
    Options options;
    // Read before the browser is made, because the constructor already writes the dictionary from
    // the options.
    if (object.is_object()) options.profiles = object.value("profiles", false);
    auto browser = std::make_unique<SimWebKit>(desktop, scripting, BrowserScene::identity(object, defaultIdentity()), options);
    BrowserScene::applyBehaviour(*browser, object);
    std::size_t index = 0;
    for (const auto& window : BrowserScene::list(object, "windows")) {
        const auto id = browser->addWindow(BrowserScene::text(window, "profile"), BrowserScene::frame(window, index++));
        int active = 0;
        for (const auto& tab : BrowserScene::list(window, "tabs")) {
            const int position = browser->addTab(id, BrowserScene::text(tab, "url"), BrowserScene::text(tab, "title"));
            // `addTab` makes each tab it adds the current one, so without a flag the last tab
            // stays current. With three tabs and the second flagged, `active` is 2 and the window
            // goes back to that tab. If several are flagged, the last of them wins.
            if (BrowserScene::flag(tab, "active")) active = position;
        }
        if (active > 0) browser->select(id, active);
    }
    return browser;
}

SimWebKit::Window* SimWebKit::find(std::int64_t id) { return windowWithID(model, id); }

void SimWebKit::publish(const Window& window, DesktopChanges& changes) const {
    SimDesktop::TabStrip strip;
    for (const auto& tab : window.tabs) strip.titles.push_back(tab.name);
    // The desktop counts tabs from 0, the model from 1: current 3 gives 2. A window without a
    // current tab gives 0, not -1.
    strip.selected = std::max(window.current - 1, 0);
    std::string page = window.current >= 1 && window.current <= static_cast<int>(window.tabs.size())
                           ? window.tabs[static_cast<std::size_t>(window.current - 1)].name
                           : std::string(startPage);
    // The title is the page alone, or the profile in front of it, as in "Work — Start Page" for an
    // empty window of the profile Work.
    publishFace(window, window.profile.empty() ? page : window.profile + " \u2014 " + page, std::move(strip), changes);
}

// Puts a window without tabs in front of the others. It does not publish, so that a caller can
// fill in tabs first and then has to call `publish` itself. The insertion moves the other windows
// in memory: references to them end here, and the one returned holds only until the model changes
// again.
SimWebKit::Window& SimWebKit::makeWindow(const std::string& profile, std::optional<Rect> frame, DesktopChanges& changes) {
    Window window;
    window.id = nextWindowID++;
    window.profile = profile;
    window.current = 0;
    window.frame = frame.value_or(BrowserScene::frame(nullptr, model.size()));
    model.insert(model.begin(), std::move(window));
    changes.raiseOpened(static_cast<std::uint64_t>(model.front().id));
    return model.front();
}

std::int64_t SimWebKit::addWindow(const std::string& profile, std::optional<Rect> frame) {
    followDesktop(model);
    return change(model, [&](DesktopChanges& changes) {
        auto& window = makeWindow(profile, frame, changes);
        publish(window, changes);
        return window.id;
    });
}

// Returns the new tab's position counted from 1, or 0 when no window has this id. A tab without a
// name gets one derived from its address.
int SimWebKit::addTab(std::int64_t id, const std::string& url, const std::string& name) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window) return 0;
        window->tabs.push_back(Tab{name.empty() ? BrowserScene::pageTitle(url) : name, url});
        const int position = static_cast<int>(window->tabs.size());
        window->current = position;
        publish(*window, changes);
        return position;
    });
}

// A position outside the window's tabs or an unknown id changes nothing and returns false.
bool SimWebKit::select(std::int64_t id, int index) {
    return change(model, [&](DesktopChanges& changes) {
        auto* window = find(id);
        if (!window || index < 1 || index > static_cast<int>(window->tabs.size())) return false;
        window->current = index;
        publish(*window, changes);
        return true;
    });
}

std::vector<SimWebKit::Window> SimWebKit::windows() { return windowsOf(model); }

std::expected<AEDesc, ScriptError> SimWebKit::run(const ScriptText& script) {
    followDesktop(model);
    return change(model, [&](DesktopChanges& changes) { return perform(script, changes); });
}

ScriptError SimWebKit::error(int number, const std::string& text) const {
    return ScriptError{number, fmt::format("{} got an error: {}", identity().name, text)};
}

// The pointer leads into `model`, so it must not be used after windows are added or removed.
std::expected<SimWebKit::Window*, ScriptError> SimWebKit::window(const std::string& id) {
    if (auto* found = find(number(id))) return found;
    return std::unexpected(error(ae::noSuchObject, fmt::format("Can\u2019t get window id {}.", id)));
}

std::expected<AEDesc, ScriptError> SimWebKit::listing(const std::vector<std::string>& body) const {
    // Ensures that head and tail both fit without overlapping; the comparisons below would
    // otherwise read outside a short script.
    if (body.size() < listingHead.size() + listingTail.size()) return std::unexpected(notUnderstood());
    if (!std::equal(listingHead.begin(), listingHead.end(), body.begin())) return std::unexpected(notUnderstood());
    if (!std::equal(listingTail.begin(), listingTail.end(), body.end() - static_cast<std::ptrdiff_t>(listingTail.size())))
        return std::unexpected(notUnderstood());
    std::vector<Ask> asks;
    const std::size_t end = body.size() - listingTail.size();
    // Between head and tail stand blocks of three lines: try, one question, end try. With two
    // questions the script has 8 + 6 + 4 = 18 lines, `end` is 14, and the blocks start at 8 and
    // 11. A middle part that is not a multiple of three fails the next test.
    for (std::size_t i = listingHead.size(); i < end; i += 3) {
        if (i + 2 >= end) return std::unexpected(notUnderstood());
        if (body[i] != "try" || body[i + 2] != "end try") return std::unexpected(notUnderstood());
        auto ask = askOf(body[i + 1]);
        if (!ask) return std::unexpected(notUnderstood());
        asks.push_back(*ask);
    }
    auto asked = [&](Ask ask) { return std::find(asks.begin(), asks.end(), ask) != asks.end(); };

    auto out = AEDesc::list();
    for (const auto& window : model) {
        const bool hasCurrent = window.current >= 1 && window.current <= static_cast<int>(window.tabs.size());
        auto names = AEDesc::list();
        auto urls = AEDesc::list();
        for (const auto& tab : window.tabs) {
            names.append(AEDesc::text(tab.name));
            urls.append(AEDesc::text(tab.url));
        }
        AEDesc frame = asked(Ask::bounds) ? bounds(window.frame) : bounds(Rect{});
        // A value that was not asked for, or a window without a current tab, leaves the 0 and the
        // empty address which the script set at its head.
        const int current = asked(Ask::currentIndex) && hasCurrent ? window.current : 0;
        const std::string currentURL =
            asked(Ask::currentURL) && hasCurrent ? window.tabs[static_cast<std::size_t>(window.current - 1)].url : "";
        // Asking a dictionary without profiles for one fails inside its try, which leaves the default.
        const std::string profile = asked(Ask::profile) && offers.profiles ? window.profile : "";
        // The last value, the space, stays empty even when asked for: the dictionary has no such
        // property, so the question fails inside its own try.
        out.append(AEDesc::list({AEDesc::int32(static_cast<std::int32_t>(window.id)), std::move(frame),
                                 AEDesc::int32(current), std::move(names), std::move(urls), AEDesc::text(currentURL),
                                 AEDesc::text(profile), AEDesc::text("")}));
    }
    return out;
}

// `index` counts from 0, while the journal and `current` count from 1. The window itself may be
// removed here, so a caller must not use it or its tabs afterwards.
void SimWebKit::closeTab(Window& window, std::size_t index, DesktopChanges& changes) {
    window.tabs.erase(window.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    note(fmt::format("Closed tab {} of window {} in {}", index + 1, window.id, identity().name));
    if (window.tabs.empty()) {
        // Closing the last tab closes the window, as the browser does.
        if (window.number != 0) changes.close(window.number);
        // The id is copied because `erase_if` moves the windows about while it runs, and `window`
        // is a reference to one of them.
        const auto id = window.id;
        std::erase_if(model, [&](const Window& w) { return w.id == id; });
        return;
    }
    const int closed = static_cast<int>(index) + 1;
    // Keeps the same tab current where it can. With three tabs and the third current, closing the
    // first gives 2, the same tab in its new place; closing the third also gives 2, the new last
    // tab. With the second current and closed, 2 stays and now means the former third tab.
    if (closed < window.current || window.current > static_cast<int>(window.tabs.size())) --window.current;
    publish(window, changes);
}

std::expected<AEDesc, ScriptError> SimWebKit::perform(const ScriptText& script, DesktopChanges& changes) {
    if (script.command) return command(*script.command, changes);
    const auto& body = script.body;

    // A listing is known by its first line alone, since its number of flag blocks varies and no
    // fixed form could match it.
    if (!body.empty() && body.front() == listingHead.front()) return listing(body);

    if (ScriptText::match(body, frontTabForm())) {
        for (const auto& window : model) {
            // Windows without a current tab are passed over, as the script's try does with them.
            // If none is left, the answer is an empty list, not an error.
            if (window.current < 1 || window.current > static_cast<int>(window.tabs.size())) continue;
            const auto& tab = window.tabs[static_cast<std::size_t>(window.current - 1)];
            return AEDesc::list({AEDesc::int32(static_cast<std::int32_t>(window.id)), AEDesc::int32(window.current),
                                 AEDesc::text(tab.name), AEDesc::text(tab.url)});
        }
        return AEDesc::list();
    }

    if (auto captures = ScriptText::match(body, switchForm())) {
        auto found = window((*captures)[0][0]);
        if (!found) return std::unexpected(found.error());
        Window& w = **found;
        const int count = static_cast<int>(w.tabs.size());
        int i = static_cast<int>(number((*captures)[1][0]));
        // The index is tested before the addresses are compared. A listed tab that no longer
        // exists is therefore an error, even if another tab shows the wanted address.
        if (i < 1 || i > count)
            return std::unexpected(error(-1719, fmt::format("Can\u2019t get tab {} of window id {}. Invalid index.", i, w.id)));
        const auto& url = (*captures)[2][0];
        // The tab may have moved since it was listed. With tabs A, B and C, a script for tab 2
        // with the address of C finds B there, and the loop sets i to 3.
        if (w.tabs[static_cast<std::size_t>(i - 1)].url != url) {
            // The repeat loop as AppleScript runs it: the position of the first tab that shows the
            // address, or 0 when none does.
            i = 0;
            int n = 0;
            for (const auto& tab : w.tabs) {
                ++n;
                if (tab.url == (*captures)[7][0]) {
                    i = n;
                    break;
                }
            }
        }
        // When no tab shows the address, the window keeps its current tab but is still raised, and
        // its bounds are still returned.
        if (i > 0) {
            w.current = i;
            publish(w, changes);
        }
        if (w.number != 0) changes.raise(w.number);
        changes.activate();
        if (i > 0) note(fmt::format("Selected tab {} of window {} in {}", i, w.id, identity().name));
        else note(fmt::format("Raised window {} of {}", w.id, identity().name));
        return bounds(w.frame);
    }

    if (auto captures = ScriptText::match(body, raiseForm())) {
        auto found = window((*captures)[0][0]);
        if (!found) return std::unexpected(found.error());
        Window& w = **found;
        if (w.number != 0) changes.raise(w.number);
        changes.activate();
        // Tested only after raising, in the order of the script's statements: a window without a
        // current tab comes to the front although the script ends in an error.
        if (w.current < 1 || w.current > static_cast<int>(w.tabs.size()))
            return std::unexpected(error(ae::noSuchObject, fmt::format("Can\u2019t get current tab of window id {}.", w.id)));
        note(fmt::format("Raised window {} of {}", w.id, identity().name));
        return AEDesc::list({bounds(w.frame), AEDesc::text(w.tabs[static_cast<std::size_t>(w.current - 1)].name)});
    }

    if (auto captures = ScriptText::match(body, closeTabForm())) {
        auto found = window((*captures)[0][0]);
        if (!found) return std::unexpected(found.error());
        Window& w = **found;
        const auto listed = number((*captures)[1][0]);
        if (listed < 1 || listed > static_cast<std::int64_t>(w.tabs.size()))
            return std::unexpected(error(-1719, fmt::format("Can\u2019t get tab {} of window id {}. Invalid index.", listed, w.id)));
        // The listed position is tried first, which picks the right one among several tabs with
        // the same address. The return must follow at once, because `closeTab` may have removed
        // the window that `w` refers to.
        if (w.tabs[static_cast<std::size_t>(listed - 1)].url == (*captures)[1][1]) {
            closeTab(w, static_cast<std::size_t>(listed - 1), changes);
            return AEDesc::null();
        }
        for (std::size_t i = 0; i < w.tabs.size(); ++i) {
            if (w.tabs[i].url == (*captures)[6][0]) {
                closeTab(w, i, changes);
                // Only the first match is closed. Going on would read `w.tabs` after the tabs have
                // shifted or the window has gone. If none matches, nothing is closed and the
                // script still succeeds.
                break;
            }
        }
        return AEDesc::null();
    }

    if (auto captures = ScriptText::match(body, newWindowForm())) {
        // Captures: the first address, "set w", the further tabs, the current tab, any bounds, and the
        // last two lines; only the bounds lines capture four values.
        const auto boundsLines = static_cast<std::size_t>(
            std::count_if(captures->begin(), captures->end(), [](const auto& line) { return line.size() == 4; }));
        // Five lines of the form occur exactly once. With two further tabs and one bounds line
        // there are 8 captures, and 8 - 5 - 1 = 2. The further addresses are then at 2 and 3, the
        // current tab at 4 and the bounds at 5.
        const std::size_t furtherTabs = captures->size() - 5 - boundsLines;
        auto& w = makeWindow({}, std::nullopt, changes);
        w.tabs.push_back(Tab{BrowserScene::pageTitle((*captures)[0][0]), (*captures)[0][0]});
        for (std::size_t i = 0; i < furtherTabs; ++i) {
            const auto& url = (*captures)[2 + i][0];
            w.tabs.push_back(Tab{BrowserScene::pageTitle(url), url});
        }
        // Set before the wanted tab is checked, so that if the check fails, the window stays open
        // with its tabs and shows the first one.
        w.current = 1;
        const auto current = number((*captures)[2 + furtherTabs][0]);
        if (current < 1 || current > static_cast<std::int64_t>(w.tabs.size())) {
            publish(w, changes);
            return std::unexpected(error(-1719, fmt::format("Can\u2019t get tab {} of window id {}. Invalid index.", current, w.id)));
        }
        w.current = static_cast<int>(current);
        if (boundsLines > 0) {
            // The index leads to the last bounds line, so with several of them that one counts.
            const auto& edges = (*captures)[2 + furtherTabs + boundsLines];
            const double left = static_cast<double>(number(edges[0])), top = static_cast<double>(number(edges[1]));
            // Turns edges back into a position and a size, the reverse of `bounds`: {100, 50, 900,
            // 650} becomes (100, 50) with 800 by 600.
            w.frame = Rect{{left, top}, {static_cast<double>(number(edges[2])) - left, static_cast<double>(number(edges[3])) - top}};
        }
        publish(w, changes);
        changes.activate();
        note(fmt::format("Opened a window with {} tabs in {}", w.tabs.size(), identity().name));
        return AEDesc::int32(static_cast<std::int32_t>(w.id));
    }

    return std::unexpected(notUnderstood());
}

// Handles scripts that consist of one command. Unlike the new-window form, "make new document"
// adds no tab, so its window carries the start page's title, and it does not activate the browser.
std::expected<AEDesc, ScriptError> SimWebKit::command(const std::string& text, DesktopChanges& changes) {
    if (text == "activate") {
        changes.activate();
        return AEDesc::null();
    }
    if (text == "make new document") {
        auto& w = makeWindow({}, std::nullopt, changes);
        publish(w, changes);
        note(fmt::format("Opened a new window in {}", identity().name));
        return AEDesc::null();
    }
    if (auto captures = ScriptText::match({text}, {{"close window id NUM"}})) {
        auto found = window((*captures)[0][0]);
        if (!found) return std::unexpected(found.error());
        // Copied for the removal below, after which the pointer in `found` no longer leads to this
        // window.
        const auto id = (*found)->id;
        if ((*found)->number != 0) changes.close((*found)->number);
        std::erase_if(model, [&](const Window& w) { return w.id == id; });
        note(fmt::format("Closed window {} in {}", id, identity().name));
        return AEDesc::null();
    }
    return std::unexpected(notUnderstood());
}

void SimWebKit::tabStripChanged(std::uint32_t number, const std::optional<SimDesktop::TabStrip>& strip) {
    change(model, [&](DesktopChanges& changes) {
        auto it = std::find_if(model.begin(), model.end(), [&](const Window& w) { return w.number == number; });
        if (it == model.end()) return;
        // A missing or empty strip means that the window is gone from the desktop. It is only
        // dropped from the model, with no further request to close it.
        if (!strip || strip->titles.empty()) {
            model.erase(it);
            return;
        }
        std::vector<std::string> titles;
        for (const auto& tab : it->tabs) titles.push_back(tab.name);
        // The names before the change are compared with the new strip. If no closed tab is found,
        // as when the user only pressed another tab, the list stays as it is.
        if (auto closed = DesktopChanges::closedTab(titles, *strip))
            it->tabs.erase(it->tabs.begin() + static_cast<std::ptrdiff_t>(*closed));
        // From the strip's count from 0 to the model's count from 1: selected 1 becomes current 2.
        it->current = std::clamp(strip->selected + 1, 1, static_cast<int>(it->tabs.size()));
        // The desktop shows the pressed tab's title alone; the profile goes back in front of it.
        publish(*it, changes);
    });
}

void SimWebKit::urlOpened(const std::string& url) {
    followDesktop(model);
    change(model, [&](DesktopChanges& changes) {
        // The address opens in the model's first window, or in a new one if there is none.
        // `makeWindow` does not publish, so the window is published once, with its tab in place.
        auto* w = model.empty() ? &makeWindow({}, std::nullopt, changes) : &model.front();
        w->tabs.push_back(Tab{BrowserScene::pageTitle(url), url});
        w->current = static_cast<int>(w->tabs.size());
        publish(*w, changes);
        note(fmt::format("Opened {} in {}", url, identity().name));
    });
}

}  // namespace norvale::sim
