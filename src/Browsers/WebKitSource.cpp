/*
 * Asks the browser for its windows and tabs by script and turns the replies into `BrowserTab`
 * values. `tabs` sends the text from `listingScript`, then hands the reply and the process's
 * accessibility windows to `read`, which also stores each window's frame, title and profile. Those
 * maps outlive the call: `readFrontTab`, `profiles` and the window commands draw on them, so a
 * front tab carries a profile only after a listing has found one for its window. Scripts and
 * readers agree by item position alone, so a change of order in one must be made in the other.
 */
#include "Browsers/WebKitSource.h"

#include "Browsers/AppleScriptText.h"
#include "Foundation/Text.h"
#include "Platform/Accessibility.h"
#include "Platform/Platform.h"
#include "System/WindowTitles.h"

#include <algorithm>
#include <array>

namespace norvale {

namespace {

constexpr float kListingAccessibilityTimeout = 0.5f;

void addLines(std::vector<std::string>& lines, std::initializer_list<const char*> more) {
    for (const char* line : more) lines.emplace_back(line);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// The item at `position` (from 1) of a list of names or addresses, as text; "" past the end or when the
// item is not text.
std::string textAt(const ScriptValue::List& items, std::int64_t position) {
    // Checked before the cast, since a position of 0 would turn into a huge unsigned index. For
    // two items, positions 1 and 2 are read and 0 or 3 gives "".
    if (position < 1 || position > static_cast<std::int64_t>(items.size())) return {};
    return items[static_cast<std::size_t>(position - 1)].string().value_or("");
}

// The items of a list, none for any other value. A copy: the subscript hands out items by value.
ScriptValue::List itemsOf(const ScriptValue& value) { return value.items() ? *value.items() : ScriptValue::List{}; }

}  // namespace

// `detection` is held by reference and must outlive the source; that is how later changes to its
// dictionaries are seen.
WebKitSource::WebKitSource(BrowserKind kind, const BrowserDetection& detection)
    : browser(std::move(kind)), detection(detection) {}

BrowserDetection::Dictionary WebKitSource::defaultDictionary() {
    BrowserDetection::Dictionary dictionary;
    dictionary.tabHasURL = true;
    dictionary.tabHasName = true;
    dictionary.windowHasCurrentTab = true;
    dictionary.currentTabWritable = true;
    dictionary.windowHasBounds = true;
    // Profile and space are not set here, so until detection has read the browser's dictionary the
    // listing doesn't ask for them.
    dictionary.commands = {"close", "make"};
    return dictionary;
}

BrowserDetection::Dictionary WebKitSource::dictionary() const {
    const auto& dictionaries = detection.dictionaries();
    // An entry may exist with no dictionary in it; that case falls to the default too.
    if (auto found = dictionaries.find(browser.bundleID); found != dictionaries.end() && found->second)
        return *found->second;
    return defaultDictionary();
}

Capabilities WebKitSource::capabilities() const {
    const Capabilities everything =
        Capabilities::listTabs | Capabilities::switchTab | Capabilities::closeTab | Capabilities::openPage;
    // Read once, so both tests below look at the same dictionary.
    const auto offered = dictionary();
    if (offered.currentTabWritable && offered.commands.contains("close")) return everything;
    // Without a script for it, a tab is closed by pressing its close button in the tab strip.
    if (platform::accessibility().isProcessTrusted()) return everything;
    return everything.without(Capabilities::closeTab);
}

std::string WebKitSource::listingScript(const std::string& bundleID, const BrowserDetection::Dictionary& dictionary) {
    // Each optional property is read inside its own try, so a window that lacks one still lists with the
    // default set ahead; a window whose identifier or tabs can't be read is left out by the outer try.
    std::vector<std::string> lines = {"with timeout of 6 seconds", "tell application id " + appleScriptLiteral(bundleID)};
    // These defaults hold a place for each optional item. A browser without profiles still sends
    // "" in that slot, so the items after it don't shift.
    addLines(lines, {"set out to {}", "repeat with w in (every window)", "try", "set b to {0, 0, 0, 0}", "set cur to 0",
                     "set curURL to \"\"", "set prof to \"\"", "set sp to \"\""});
    if (dictionary.windowHasBounds) addLines(lines, {"try", "set b to bounds of w", "end try"});
    if (dictionary.windowHasCurrentTab)
        addLines(lines, {"try", "set cur to index of current tab of w", "end try", "try",
                         "set curURL to URL of current tab of w", "end try"});
    if (dictionary.windowHasProfile) addLines(lines, {"try", "set prof to profile of w", "end try"});
    if (dictionary.windowHasSpace) addLines(lines, {"try", "set sp to space of w", "end try"});
    // Eight items in a fixed order, which `read` takes by number from 0 to 7. The "end try" closes
    // the `try` opened at the head of the loop, and the last two lines close the tell and timeout
    // blocks.
    addLines(lines, {"set end of out to {id of w, b, cur, name of every tab of w, URL of every tab of w, curURL, prof, sp}",
                     "end try", "end repeat", "return out", "end tell", "end timeout"});
    return joined(lines);
}

std::string WebKitSource::frontTabScript(const std::string& bundleID) {
    // Returns from the first window whose current tab can be read, passing over windows that raise
    // an error. The index has a `try` of its own, so a browser that can't tell it sends 0 and
    // still gives the title and address. With no such window the reply is an empty list.
    return "tell application id " + appleScriptLiteral(bundleID) +
           "\n    repeat with w in windows\n        try\n            set t to current tab of w\n            set i to 0\n"
           "            try\n                set i to index of t\n            end try\n"
           "            return {id of w, i, name of t, URL of t}\n        end try\n    end repeat\n    return {}\nend tell";
}

std::optional<std::string> WebKitSource::profileName(std::string_view windowTitle, std::string_view activeTitle) {
    // An empty active title would make the bare separator count as an ending, and a title equal to
    // the tab's has no room for a profile.
    if (activeTitle.empty() || windowTitle == activeTitle) return std::nullopt;
    static constexpr std::array<std::string_view, 2> separators = {" \u2014 ", " - "};
    for (auto separator : separators) {
        // The ending is matched whole, so a profile name may hold a separator itself: "Work - Home
        // — Inbox" with "Inbox" gives "Work - Home".
        std::string ending = std::string(separator) + std::string(activeTitle);
        if (!text::hasSuffix(windowTitle, ending)) continue;
        // The suffix is dropped by characters, not bytes: " — Inbox" is 8 characters but 10 bytes
        // in UTF-8.
        std::string rest = text::droppingSuffix(windowTitle, text::characterCount(ending));
        // A title that is nothing but the ending names no profile.
        if (!rest.empty()) return rest;
    }
    return std::nullopt;
}

Profile WebKitSource::profileNamed(const std::string& name) const {
    return Profile{.browser = browser.bundleID, .directory = {}, .name = name, .color = std::nullopt};
}

// Two steps, from window to profile name and from name to profile; `read` fills both maps
// together.
std::optional<Profile> WebKitSource::windowProfile(std::int64_t windowID) const {
    auto name = windowProfiles.find(windowID);
    if (name == windowProfiles.end()) return std::nullopt;
    auto profile = seenProfiles.find(name->second);
    if (profile == seenProfiles.end()) return std::nullopt;
    return profile->second;
}

std::vector<Profile> WebKitSource::profiles() {
    std::vector<Profile> result;
    for (const auto& [name, profile] : seenProfiles) result.push_back(profile);
    // The map is already in byte order of the names; this puts them in the order of
    // `plainCompare`, and names it holds equal keep their map order.
    std::stable_sort(result.begin(), result.end(),
                     [](const Profile& a, const Profile& b) { return text::plainCompare(a.name, b.name) < 0; });
    return result;
}

// A reply holds one entry per window: {id, bounds, current index, names, URLs, current URL, profile,
// space}. Three passes read it. The first takes each window's selected tab and frame, which the
// accessibility windows are paired by; the second finds each window's profile, from the browser or else
// from the paired window's title; the third makes the tabs, now that every window's profile is known.
std::vector<BrowserTab> WebKitSource::read(const ScriptValue& reply, const std::vector<AXWindow>& accessibilityWindows) {
    // `listed` keeps pointers into this list, so it must live to the end of the function and never
    // change size.
    const ScriptValue::List entries = itemsOf(reply);

    struct Listed {
        const ScriptValue* entry;
        WindowTitles::ListedWindow window;
    };
    std::vector<Listed> listed;
    std::map<std::int64_t, std::int64_t> activeIndices;
    for (const auto& entry : entries) {
        auto identifier = entry[0].integer();
        // Without an id there is nothing to remember the window by, so it is left out here and
        // again in the third pass.
        if (!identifier) continue;
        const auto names = itemsOf(entry[3]);
        const auto addresses = itemsOf(entry[4]);
        std::int64_t current = entry[2].integer().value_or(0);
        // A browser that can't tell the current tab's index may still tell its address.
        if (current < 1) {
            if (auto currentURL = entry[5].string()) {
                // Both sides are optional texts and the current address is present, so an item
                // that isn't text never matches. Addresses a, b, c with b current give 1 + 1 = 2;
                // of two equal addresses the first is taken.
                auto match = std::find_if(addresses.begin(), addresses.end(),
                                          [&](const ScriptValue& address) { return address.string() == currentURL; });
                if (match != addresses.end()) current = (match - addresses.begin()) + 1;
            }
        }
        // When neither index nor address settles it, the first tab counts as selected.
        const std::int64_t active = current < 1 ? 1 : current;
        const Rect frame = frameFromBounds(entry[1]);
        std::string activeTitle = textAt(names, active);
        // Stored under the window's id, so the third pass can mark the selected tab without
        // working it out again.
        activeIndices.insert_or_assign(*identifier, active);
        lastFrames.insert_or_assign(*identifier, frame);
        lastActiveTitles.insert_or_assign(*identifier, activeTitle);
        listed.push_back(Listed{&entry, WindowTitles::ListedWindow{.id = *identifier, .frame = frame, .activeTitle = activeTitle}});
    }

    std::vector<WindowTitles::ListedWindow> windows;
    for (const auto& item : listed) windows.push_back(item.window);
    // Pairs by window id; a window without a partner is simply missing from the result, and its
    // profile can then come only from the browser.
    const auto paired = WindowTitles::match(windows, accessibilityWindows);

    for (const auto& item : listed) {
        std::optional<std::string> name;
        // The browser's own answer goes first. An empty text is what the script sends when there
        // is no profile, so it leads on to the window title.
        if (auto property = (*item.entry)[6].string(); property && !property->empty()) name = *property;
        else if (auto found = paired.find(item.window.id); found != paired.end())
            name = profileName(found->second.title, item.window.activeTitle);
        // A window whose profile can't be told now keeps the one found earlier.
        if (!name) continue;
        // Both maps are written together, so a name found for a window also has its profile.
        windowProfiles.insert_or_assign(item.window.id, *name);
        seenProfiles.insert_or_assign(*name, profileNamed(*name));
    }

    std::vector<BrowserTab> tabs;
    // The order comes from the place in the whole reply, so a skipped entry leaves a gap: if the
    // first has no id, the second still gets order 2.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const ScriptValue& entry = entries[k];
        auto identifier = entry[0].integer();
        if (!identifier) continue;
        auto remembered = activeIndices.find(*identifier);
        const std::int64_t active = remembered != activeIndices.end() ? remembered->second : 1;
        const auto names = itemsOf(entry[3]);
        const auto addresses = itemsOf(entry[4]);
        const auto profile = windowProfile(*identifier);
        // The longer list decides, so three names with two addresses give three tabs, the last
        // with an empty address.
        const auto count = static_cast<std::int64_t>(std::max(names.size(), addresses.size()));
        for (std::int64_t i = 1; i <= count; ++i) {
            // The tab's id is its position as text, so it stands for a place in the window and
            // changes when tabs are moved or closed before it.
            tabs.push_back(BrowserTab{.browser = browser,
                                      .windowID = *identifier,
                                      .tabID = std::to_string(i),
                                      .index = i,
                                      .title = textAt(names, i),
                                      .url = textAt(addresses, i),
                                      .isActiveInWindow = i == active,
                                      .windowOrder = static_cast<std::int64_t>(k + 1),
                                      .isPrivate = false,
                                      .profile = profile,
                                      .googleAccount = std::nullopt,
                                      .windowName = std::nullopt});
        }
    }
    return tabs;
}

Task<BrowserSource::Result<std::vector<BrowserTab>>> WebKitSource::tabs() {
    auto app = runningApp();
    // A browser that isn't running has no tabs, which is an empty success and not a failure;
    // returning here also keeps the script from starting it.
    if (!app) co_return std::vector<BrowserTab>{};
    // Kept compiled, as the text changes only with the dictionary.
    auto reply = co_await runner.run(listingScript(browser.bundleID, dictionary()), true);
    if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
    // The maps stay as they were when the reply can't be read at all.
    if (!reply->isList()) co_return std::vector<BrowserTab>{};
    co_return read(*reply, WindowTitles::windows(app->pid, kListingAccessibilityTimeout));
}

std::optional<BrowserTab> WebKitSource::readFrontTab(const ScriptValue& reply) const {
    auto identifier = reply[0].integer();
    auto index = reply[1].integer();
    // Both numbers are required, so the empty list that means "no window" gives no tab. An index
    // of 0 is still a number and passes.
    if (!identifier || !index) return std::nullopt;
    // An unknown index arrives as 0 and is taken as the first position.
    const std::int64_t position = *index < 1 ? 1 : *index;
    return BrowserTab{.browser = browser,
                      .windowID = *identifier,
                      .tabID = std::to_string(position),
                      .index = position,
                      .title = reply[2].string().value_or(""),
                      .url = reply[3].string().value_or(""),
                      .isActiveInWindow = true,
                      .windowOrder = 1,
                      .isPrivate = false,
                      .profile = windowProfile(*identifier),
                      .googleAccount = std::nullopt,
                      .windowName = std::nullopt};
}

Task<BrowserSource::Result<std::optional<BrowserTab>>> WebKitSource::frontTab() {
    // Without a current tab in the dictionary the question can't be put, so the answer is a
    // success with no tab and no script is sent.
    if (!dictionary().windowHasCurrentTab) co_return std::optional<BrowserTab>{};
    auto reply = co_await runner.run(frontTabScript(browser.bundleID), true);
    if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
    co_return readFrontTab(*reply);
}

// Gives what `read` stored, and none for a window that no listing has reported.
std::optional<Rect> WebKitSource::lastFrame(std::int64_t windowID) const {
    if (auto found = lastFrames.find(windowID); found != lastFrames.end()) return found->second;
    return std::nullopt;
}

}  // namespace norvale
