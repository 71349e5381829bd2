/*
 * Builds the AppleScript texts that ask an Arc-family browser for its windows and tabs, and turns
 * the replies into BrowserTab values. tabs() runs the listing script and hands the reply to
 * read(), which also updates the remembered spaces, selected titles and frames. frontTab() takes a
 * shorter path through readFrontTab(), which shares the window numbering but only looks spaces up.
 * Replies are nested lists without keys, so each script and its reader must agree on the position
 * of every value.
 */
#include "Browsers/ArcSource.h"

#include "Browsers/AppleScriptText.h"
#include "Foundation/Text.h"
#include "System/WindowTitles.h"

#include <algorithm>
#include <initializer_list>

namespace norvale {

namespace {

// A browser that answers slowly would otherwise hold the shared script queue for AppleScript's default
// two minutes; every other browser's listing waits behind it.
constexpr const char* kListingTimeoutLine = "with timeout of 6 seconds";
// The accessibility listing blocks the main thread for at most this long per call.
constexpr float kListingAccessibilityTimeout = 0.5f;

// A tell block for the browser, with one line per body line and no line break after the last.
std::string tellBlock(const std::string& bundleID, std::initializer_list<const char*> body) {
    // Only the opening line is made here, so the body must bring its own "end tell". A script that
    // puts a timeout line in front must also end its body with "end timeout".
    std::string text = "tell application id " + appleScriptLiteral(bundleID);
    for (const char* line : body) {
        text += '\n';
        text += line;
    }
    return text;
}

// Selected tabs whose identifier the browser couldn't give are told apart by window and position.
std::string fallbackTabID(std::int64_t windowNumber, std::size_t position) {
    // Positions are counted from 1 in the text: the first tab of window 3 becomes "3-1". Such an
    // identifier follows the position, not the tab, so it names another tab once the order
    // changes.
    return std::to_string(windowNumber) + "-" + std::to_string(position + 1);
}

// The flag may arrive as a boolean, as the exact text "true" or as the integer 1. Anything else,
// an unreadable flag included, counts as not private.
bool isPrivateFlag(const ScriptValue& flag) {
    if (flag.boolValue() == true) return true;
    if (flag.string() == "true") return true;
    return flag.integer() == 1;
}

}  // namespace

ArcSource::ArcSource(BrowserKind kind) : browser(std::move(kind)) {}

// read() takes the five values of a window by position: identifier 0, incognito flag 1, space
// title 2, active tab identifier 3, tabs 4. Each tab is identifier, title, URL. Changing the order
// here means changing it there. The values set before each inner try are what read() receives when
// that part fails: false for the flag, empty text for the others.
std::string ArcSource::listingScript(const std::string& bundleID) {
    // Every window in one reply: its identifier, incognito flag, space title, active tab and tabs. The
    // inner tries keep a window whose optional parts can't be read; the outer one drops a window whose
    // identifier or tabs can't be read instead of failing the whole listing.
    return std::string(kListingTimeoutLine) + "\n" +
           tellBlock(bundleID, {
                                   "    set out to {}",
                                   "    repeat with w in windows",
                                   "        try",
                                   "            set inc to false",
                                   "            try",
                                   "                set inc to incognito of w",
                                   "            end try",
                                   "            set sp to \"\"",
                                   "            try",
                                   "                set sp to title of active space of w",
                                   "            end try",
                                   "            set atid to \"\"",
                                   "            try",
                                   "                set atid to id of active tab of w",
                                   "            end try",
                                   "            set tl to {}",
                                   "            repeat with t in tabs of w",
                                   "                set end of tl to {id of t, title of t, URL of t}",
                                   "            end repeat",
                                   "            set end of out to {id of w, inc, sp, atid, tl}",
                                   "        end try",
                                   "    end repeat",
                                   "    return out",
                                   "end tell",
                                   "end timeout",
                               });
}

// readFrontTab() expects this order: window identifier, tab identifier, title, URL, space title.
// Only the space title has a try around it, so an error on the window or its active tab ends the
// script instead of giving a partial reply.
std::string ArcSource::frontTabScript(const std::string& bundleID) {
    return tellBlock(bundleID, {
                                   "    set w to window 1",
                                   "    set t to active tab of w",
                                   "    set sp to \"\"",
                                   "    try",
                                   "        set sp to title of active space of w",
                                   "    end try",
                                   "    return {id of w, id of t, title of t, URL of t, sp}",
                                   "end tell",
                               });
}

// The title is all that identifies a space here, so two spaces with the same title become one
// profile.
Profile ArcSource::spaceProfile(const std::string& title) const {
    return Profile{.browser = browser.bundleID, .directory = {}, .name = title, .color = std::nullopt};
}

std::int64_t ArcSource::number(const std::string& text) {
    if (auto found = windowNumbers.find(text); found != windowNumbers.end()) return found->second;
    // The map is ordered by number, so its last key is the highest given. With "A" as 1 and "B" as
    // 2, a new "C" gets 3, while "A" seen again still gets 1. Erasing the highest entry would let
    // its number be given to another window.
    std::int64_t next = windowTexts.empty() ? 1 : windowTexts.rbegin()->first + 1;
    // The two maps are inverses of each other and must change together, or a number could no
    // longer be turned back into its identifier.
    windowNumbers.emplace(text, next);
    windowTexts.emplace(next, text);
    return next;
}

std::optional<std::string> ArcSource::windowText(std::int64_t windowNumber) const {
    if (auto found = windowTexts.find(windowNumber); found != windowTexts.end()) return found->second;
    return std::nullopt;
}

std::vector<Profile> ArcSource::profiles() {
    std::vector<Profile> result;
    for (const auto& [title, profile] : spaces) result.push_back(profile);
    // The map already yields titles in byte order, and the stable sort keeps that order between
    // names that plainCompare treats as equal.
    std::stable_sort(result.begin(), result.end(),
                     [](const Profile& a, const Profile& b) { return text::plainCompare(a.name, b.name) < 0; });
    return result;
}

std::vector<BrowserTab> ArcSource::read(const ScriptValue& reply, const std::vector<AXWindow>& accessibilityWindows) {
    std::vector<BrowserTab> tabs;
    std::vector<WindowTitles::ListedWindow> listed;
    const ScriptValue::List none;
    // A reply that isn't a list is read as an empty one, which gives no tabs.
    const auto* windows = reply.items() ? reply.items() : &none;
    for (std::size_t p = 0; p < windows->size(); ++p) {
        const ScriptValue& window = (*windows)[p];
        // A malformed window is skipped but keeps its place, so later windows keep their order.
        if (!window.items() || window.items()->empty()) continue;
        auto text = window[0].string();
        if (!text) continue;
        const std::int64_t windowNumber = number(*text);
        const bool isPrivate = isPrivateFlag(window[1]);
        const std::string space = window[2].string().value_or("");
        const std::string activeTabID = window[3].string().value_or("");
        const ScriptValue windowTabs = window[4];

        // An incognito window belongs to no space.
        std::optional<Profile> profile;
        if (!space.empty() && !isPrivate) {
            profile = spaceProfile(space);
            spaces.insert_or_assign(space, *profile);
        }

        std::string selectedTitle;
        // A window whose tabs aren't a list adds no tabs, yet it is still remembered below with an
        // empty selected title.
        if (const auto* items = windowTabs.items()) {
            for (std::size_t q = 0; q < items->size(); ++q) {
                const ScriptValue& tab = (*items)[q];
                std::string tabID = tab[0].string().value_or(fallbackTabID(windowNumber, q));
                std::string title = tab[1].string().value_or("");
                std::string address = tab[2].string().value_or("");
                // Without an active tab identifier the first tab counts as selected. With one that
                // matches no tab, none is selected and the title stays empty.
                const bool selected = activeTabID.empty() ? q == 0 : tabID == activeTabID;
                // The title is copied here because the next statement moves it into the tab.
                if (selected) selectedTitle = title;
                // Both index and windowOrder count from 1, and windowOrder follows the place in
                // the reply: if the second of three windows is skipped, the others get 1 and 3.
                tabs.push_back(BrowserTab{.browser = browser,
                                          .windowID = windowNumber,
                                          .tabID = std::move(tabID),
                                          .index = static_cast<std::int64_t>(q + 1),
                                          .title = std::move(title),
                                          .url = std::move(address),
                                          .isActiveInWindow = selected,
                                          .windowOrder = static_cast<std::int64_t>(p + 1),
                                          .isPrivate = isPrivate,
                                          .profile = profile,
                                          .googleAccount = std::nullopt,
                                          .windowName = std::nullopt});
            }
        }
        // Stored even when empty, so that a title from an earlier listing doesn't outlive the
        // selection it described.
        lastActiveTitles.insert_or_assign(windowNumber, selectedTitle);
        // Arc gives no bounds: the window is found among the accessibility windows by its title alone.
        listed.push_back(WindowTitles::ListedWindow{.id = windowNumber, .frame = Rect{}, .activeTitle = selectedTitle});
    }
    // Unlike the titles, frames are replaced only for paired windows; an unpaired one keeps the
    // frame it had.
    for (const auto& [windowNumber, paired] : WindowTitles::match(listed, accessibilityWindows))
        lastFrames.insert_or_assign(windowNumber, paired.frame);
    return tabs;
}

Task<BrowserSource::Result<std::vector<BrowserTab>>> ArcSource::tabs() {
    auto app = runningApp();
    // A browser that isn't running gives an empty listing, not a failure. No script is sent, since
    // a tell block can launch its application.
    if (!app) co_return std::vector<BrowserTab>{};
    auto reply = co_await runner.run(listingScript(browser.bundleID), true);
    // A failed run returns before read(), so the remembered numbers, spaces, titles and frames
    // stay as they were.
    if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
    // The accessibility windows are fetched once the reply is in, so the titles on both sides are
    // close enough in time to be paired.
    co_return read(*reply, WindowTitles::windows(app->pid, kListingAccessibilityTimeout));
}

std::optional<BrowserTab> ArcSource::readFrontTab(const ScriptValue& reply) {
    auto text = reply[0].string();
    auto tabID = reply[1].string();
    // Both identifiers are required, with no positional fallback as in a listing. Leaving here
    // also means no number is given to the window.
    if (!text || !tabID) return std::nullopt;
    const std::string space = reply[4].string().value_or("");
    std::optional<Profile> profile;
    if (!space.empty()) {
        // A space not listed yet still names a profile, but only a listing adds it to the profiles.
        auto found = spaces.find(space);
        profile = found != spaces.end() ? found->second : spaceProfile(space);
    }
    // The window gets its number through number(), so a later listing reports it under the same
    // one. The reply carries no tab position, so index is a fixed 1 and not the tab's real place.
    return BrowserTab{.browser = browser,
                      .windowID = number(*text),
                      .tabID = std::move(*tabID),
                      .index = 1,
                      .title = reply[2].string().value_or(""),
                      .url = reply[3].string().value_or(""),
                      .isActiveInWindow = true,
                      .windowOrder = 1,
                      .isPrivate = false,
                      .profile = std::move(profile),
                      .googleAccount = std::nullopt,
                      .windowName = std::nullopt};
}

Task<BrowserSource::Result<std::optional<BrowserTab>>> ArcSource::frontTab() {
    auto reply = co_await runner.run(frontTabScript(browser.bundleID), true);
    if (!reply) co_return std::unexpected(SourceFailure(reply.error()));
    // A reply that lacks an identifier is a success holding no tab, which callers can tell from
    // the failure above.
    co_return readFrontTab(*reply);
}

std::optional<Rect> ArcSource::lastFrame(std::int64_t windowID) const {
    if (auto found = lastFrames.find(windowID); found != lastFrames.end()) return found->second;
    return std::nullopt;
}

}  // namespace norvale
