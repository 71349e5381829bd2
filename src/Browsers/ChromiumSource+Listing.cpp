#include "Browsers/ChromiumSource.h"
#include "System/WindowTitles.h"

#include <algorithm>
#include <set>

namespace norvale {

namespace {

// Each accessibility message of the listing waits at most this long, so a browser that doesn't answer
// holds the listing only briefly.
constexpr float kListingTimeout = 0.5f;

constexpr std::string_view kNamePrefix = "name:";

// Every window, and every tab of every window: one event asks a property of all of them at once.
const Specifier& allWindows() {
    static const Specifier windows = Specifier::every("cwin", Specifier::app());
    return windows;
}

const Specifier& allTabs() {
    static const Specifier tabs = Specifier::every("CrTb", allWindows());
    return tabs;
}

std::string textOr(const ScriptValue& value, std::string fallback) { return value.string().value_or(std::move(fallback)); }

}  // namespace

// The replies of one listing. Every window reply has one entry per window, in the order of the id reply;
// `windows` keeps each usable id with its own position in that reply, so a window whose id can't be
// read doesn't shift the later windows onto their neighbours' bounds, tabs and addresses.
struct ChromiumSource::ListingReplies {
    struct Window {
        std::int64_t id = 0;
        std::size_t position = 0;
    };
    std::vector<Window> windows;
    ScriptValue bounds;
    ScriptValue activeIndexes;
    ScriptValue tabIDs;
    ScriptValue titles;
    ScriptValue urls;
    ScriptValue modes;

    // The window's active tab index, 1 when the reply has none.
    std::int64_t activeIndex(const Window& window) const { return activeIndexes[window.position].integer().value_or(1); }
};

Task<BrowserSource::Result<std::vector<BrowserTab>>> ChromiumSource::tabs() {
    auto app = runningApp();
    if (!app) co_return std::vector<BrowserTab>{};
    const int pid = app->pid;

    auto ids = co_await runner.get(Specifier::property("ID  ", allWindows()), pid);
    if (!ids) co_return std::unexpected(ids.error());
    ListingReplies replies;
    if (const auto* items = ids->items()) {
        for (std::size_t position = 0; position < items->size(); ++position) {
            if (auto id = (*items)[position].integer()) replies.windows.push_back({*id, position});
        }
    }
    if (replies.windows.empty()) co_return std::vector<BrowserTab>{};

    struct Read {
        const char* property;
        const Specifier* of;
        ScriptValue* into;
    };
    const Read reads[] = {
        {"pbnd", &allWindows(), &replies.bounds}, {"acTI", &allWindows(), &replies.activeIndexes},
        {"ID  ", &allTabs(), &replies.tabIDs},    {"pnam", &allTabs(), &replies.titles},
        {"URL ", &allTabs(), &replies.urls},
    };
    for (const auto& read : reads) {
        auto reply = co_await runner.get(Specifier::property(read.property, *read.of), pid);
        if (!reply) co_return std::unexpected(reply.error());
        *read.into = std::move(*reply);
    }
    // Privacy is the one thing a listing can do without: an older browser may not know the property.
    if (auto modes = co_await runner.get(Specifier::property("mode", allWindows()), pid)) replies.modes = std::move(*modes);

    // Local State may be big and the accessibility messages wait on the browser, so both are read off the
    // main loop.
    std::shared_ptr<const LocalState> state = co_await readLocalStateOffLoop();
    std::vector<WindowTitles::ListedWindow> listed = listedWindows(replies);
    auto pair = [pid, listed] { return WindowTitles::match(listed, WindowTitles::windows(pid, kListingTimeout)); };
    auto paired = co_await detached(queues::windowPairing, std::move(pair));
    co_return settleListing(replies, *state, listed, paired);
}

std::vector<WindowTitles::ListedWindow> ChromiumSource::listedWindows(const ListingReplies& replies) {
    std::vector<WindowTitles::ListedWindow> listed;
    for (const auto& window : replies.windows) {
        std::int64_t activeIndex = replies.activeIndex(window);
        std::string activeTitle;
        if (activeIndex >= 1) {
            activeTitle = textOr(replies.titles[window.position][static_cast<std::size_t>(activeIndex - 1)], "");
        }
        listed.push_back({window.id, frameFromBounds(replies.bounds[window.position]), activeTitle});
    }
    return listed;
}

std::vector<BrowserTab> ChromiumSource::settleListing(const ListingReplies& replies, const LocalState& state,
                                                      const std::vector<WindowTitles::ListedWindow>& listed,
                                                      const std::map<std::int64_t, AXWindow>& paired) {
    // A window first known only by a profile name from its title moves to the real directory once Local
    // State can be read.
    if (!state.profiles.empty()) {
        for (auto entry = windowProfiles.begin(); entry != windowProfiles.end();) {
            if (!entry->second.starts_with(kNamePrefix)) {
                ++entry;
                continue;
            }
            auto directory = profileDirectory(" - " + entry->second.substr(kNamePrefix.size()), state);
            if (directory) {
                entry->second = *directory;
                ++entry;
            } else {
                entry = windowProfiles.erase(entry);
            }
        }
    }

    for (const auto& window : listed) lastFrames[window.id] = window.frame;

    // The names Local State gives, then those read from titles while it gave none.
    std::vector<std::string> titledNames;
    for (const auto& [key, profile] : titledProfiles) titledNames.push_back(profile.name);
    const LocalState::TitleIndex titledIndex = indexNames(titledNames);

    bool anyResolved = false;
    for (const auto& window : replies.windows) {
        auto axWindow = paired.find(window.id);
        // A window on another space, or no accessibility: it keeps what was worked out before.
        if (axWindow == paired.end()) continue;
        const std::string& title = axWindow->second.title;

        std::vector<std::string> tabTitles;
        const ScriptValue titles = replies.titles[window.position];
        if (const auto* entries = titles.items()) {
            for (const auto& entry : *entries) {
                if (auto text = entry.string()) tabTitles.push_back(*text);
            }
        }
        if (auto name = windowNameAmong(title, browser, tabTitles, {&state.titleIndex, &titledIndex})) {
            windowNames[window.id] = *name;
        } else {
            windowNames.erase(window.id);
        }

        if (auto directory = profileDirectory(title, state)) {
            windowProfiles[window.id] = *directory;
            anyResolved = true;
        } else if (state.profiles.empty()) {
            if (auto name = profileName(title, browser)) {
                std::string key = std::string(kNamePrefix) + *name;
                titledProfiles[key] = Profile{.browser = browser.bundleID, .directory = "", .name = *name, .color = std::nullopt};
                windowProfiles[window.id] = key;
                anyResolved = true;
            }
        }
    }

    std::set<std::int64_t> listedIDs;
    for (const auto& window : replies.windows) listedIDs.insert(window.id);
    std::erase_if(windowProfiles, [&](const auto& entry) { return !listedIDs.contains(entry.first); });
    std::erase_if(windowNames, [&](const auto& entry) { return !listedIDs.contains(entry.first); });

    const auto fallback = fallbackDirectory(state, anyResolved);

    std::vector<BrowserTab> tabs;
    for (std::size_t order = 0; order < replies.windows.size(); ++order) {
        const auto& window = replies.windows[order];
        const bool isPrivate = replies.modes[window.position].string() == "incognito";
        std::optional<Profile> profile;
        if (!isPrivate) {
            std::optional<std::string> directory = fallback;
            if (auto remembered = windowProfiles.find(window.id); remembered != windowProfiles.end()) {
                directory = remembered->second;
            }
            if (directory) profile = profileFor(*directory, state);
        }
        std::optional<std::string> windowName;
        if (auto named = windowNames.find(window.id); named != windowNames.end()) windowName = named->second;

        const ScriptValue ids = replies.tabIDs[window.position];
        const ScriptValue titles = replies.titles[window.position];
        const ScriptValue urls = replies.urls[window.position];
        const std::size_t count = ids.items() ? ids.items()->size() : 0;
        for (std::size_t position = 0; position < count; ++position) {
            const auto index = static_cast<std::int64_t>(position) + 1;
            tabs.push_back(BrowserTab{
                .browser = browser,
                .windowID = window.id,
                .tabID = textOr(ids[position], std::to_string(index)),
                .index = index,
                .title = textOr(titles[position], ""),
                .url = textOr(urls[position], ""),
                .isActiveInWindow = index == replies.activeIndex(window),
                .windowOrder = static_cast<std::int64_t>(order) + 1,
                .isPrivate = isPrivate,
                .profile = profile,
                .googleAccount = std::nullopt,
                .windowName = windowName,
            });
        }
    }
    return tabs;
}

Task<BrowserSource::Result<std::optional<BrowserTab>>> ChromiumSource::frontTab() {
    auto app = runningApp();
    if (!app) co_return std::optional<BrowserTab>{};
    const int pid = app->pid;
    const Specifier front = Specifier::index("cwin", 1, Specifier::app());
    const Specifier activeTab = Specifier::property("acTa", front);

    auto windowID = co_await runner.get(Specifier::property("ID  ", front), pid);
    if (!windowID) co_return std::unexpected(windowID.error());
    auto id = windowID->integer();
    if (!id) co_return std::optional<BrowserTab>{};

    auto tabID = co_await runner.get(Specifier::property("ID  ", activeTab), pid);
    if (!tabID) co_return std::unexpected(tabID.error());
    auto tabText = tabID->string();
    if (!tabText) co_return std::optional<BrowserTab>{};

    auto activeIndex = co_await runner.get(Specifier::property("acTI", front), pid);
    if (!activeIndex) co_return std::unexpected(activeIndex.error());
    auto title = co_await runner.get(Specifier::property("pnam", activeTab), pid);
    if (!title) co_return std::unexpected(title.error());
    auto url = co_await runner.get(Specifier::property("URL ", activeTab), pid);
    if (!url) co_return std::unexpected(url.error());
    auto mode = co_await runner.get(Specifier::property("mode", front), pid);
    const bool isPrivate = mode && mode->string() == "incognito";

    std::optional<Profile> profile;
    if (!isPrivate) {
        if (windowProfiles.contains(*id)) {
            std::shared_ptr<const LocalState> state = co_await readLocalStateOffLoop();
            // The map may have changed while the file was read.
            if (auto remembered = windowProfiles.find(*id); remembered != windowProfiles.end()) {
                profile = profileFor(remembered->second, *state);
            }
        }
    }
    co_return BrowserTab{
        .browser = browser,
        .windowID = *id,
        .tabID = *tabText,
        .index = activeIndex->integer().value_or(1),
        .title = textOr(*title, ""),
        .url = textOr(*url, ""),
        .isActiveInWindow = true,
        .windowOrder = 1,
        .isPrivate = isPrivate,
        .profile = profile,
        .googleAccount = std::nullopt,
        .windowName = std::nullopt,
    };
}

}  // namespace norvale
