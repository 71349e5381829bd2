#pragma once

// A panel model over a small desktop for the rows' action lines and what they run: Chrome, whose source
// closes single tabs and opens pages, with a work window of two tabs and a private window; Safari, whose
// source does neither, with one window it lists only as a window (no addresses); the stores connected as
// in the program, so saving links windows and reads of the tabs re-link pins. The browser sources are
// stand-ins that record every command and answer as the test says.

#include "PanelModelFixture.h"

#include "Platform/Pasteboard.h"
#include "Platform/Platform.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvale::testing {

class CommandSource : public ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;

    Capabilities capabilities() const override { return abilities; }
    Task<Result<void>> activate(BrowserTab tab) override {
        activated.push_back(tab.tabID);
        co_return Result<void>{};
    }
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context) override {
        raised.push_back(windowID);
        co_return Result<void>{};
    }
    Task<Result<void>> close(BrowserTab tab) override {
        closedTabs.push_back(tab.tabID);
        co_return Result<void>{};
    }
    Task<Result<void>> open(std::string address, std::optional<Profile>) override {
        opened.push_back(std::move(address));
        co_return Result<void>{};
    }
    Task<Result<void>> closeWindow(std::int64_t windowID) override {
        closedWindows.push_back(windowID);
        co_return closeAnswer;
    }

    Capabilities abilities;
    Result<void> closeAnswer{};
    std::vector<std::string> activated;
    std::vector<std::int64_t> raised;
    std::vector<std::string> closedTabs;
    std::vector<std::string> opened;
    std::vector<std::int64_t> closedWindows;
};

class RowActionsFixture : public PanelModelFixture {
protected:
    using Item = PanelModel::Item;
    using Action = PanelModel::Action;

    RowActionsFixture() {
        run(safariID, "Safari");
        store.connect({.history = &history, .savedWindows = &saved, .pins = &pins});
        model->beep = [this] { ++beeps; };
        chromeSource().abilities = Capabilities::listTabs | Capabilities::closeTab | Capabilities::openPage;
        chromeSource().listedProfiles = {work, home};
        safariSource().abilities = Capabilities::listTabs;
        scripted(chrome.bundleID).listing = std::vector<BrowserTab>{
            chromeTab(1, "inbox", "Inbox", "https://mail.example.com/inbox", true),
            chromeTab(1, "docs", "Docs", "https://docs.example.com/"),
            privateTab(2, "gift", "Gifts", "https://shop.example.net/"),
        };
        scripted(safariID).listing = std::vector<BrowserTab>{
            BrowserTab{.browser = *registry.kind(safariID), .windowID = 10, .tabID = "news", .index = 1,
                       .title = "News", .url = "https://news.example.com/", .isActiveInWindow = true},
            BrowserTab{.browser = *registry.kind(safariID), .windowID = 11, .tabID = "w11", .index = 1, .title = "Reading"},
        };
        refresh();
    }

    std::shared_ptr<ScriptedSource> makeScripted(const BrowserKind& kind) override {
        auto source = std::make_shared<CommandSource>(kind);
        commands[kind.bundleID] = source;
        return source;
    }
    CommandSource& chromeSource() { return sourceOf(chrome.bundleID); }
    CommandSource& safariSource() { return sourceOf(safariID); }
    CommandSource& sourceOf(const std::string& bundleID) {
        store.source(*registry.kind(bundleID));
        return *commands.at(bundleID);
    }

    BrowserTab chromeTab(std::int64_t window, std::string id, std::string title, std::string url, bool active = false) const {
        return BrowserTab{.browser = *registry.kind(chrome.bundleID), .windowID = window, .tabID = std::move(id),
                          .index = 1, .title = std::move(title), .url = std::move(url), .isActiveInWindow = active,
                          .profile = work};
    }
    BrowserTab privateTab(std::int64_t window, std::string id, std::string title, std::string url) const {
        BrowserTab tab = chromeTab(window, std::move(id), std::move(title), std::move(url), true);
        tab.profile.reset();
        tab.isPrivate = true;
        return tab;
    }
    // The tab as the store holds it.
    BrowserTab liveTab(const std::string& id) const {
        for (const BrowserTab& tab : store.tabs()) {
            if (tab.tabID == id) return tab;
        }
        ADD_FAILURE() << "no tab " << id;
        return {};
    }
    BrowserWindow liveWindow(const std::string& bundleID, std::int64_t windowID) const {
        for (const BrowserWindow& window : BrowserWindow::windows(store.tabs())) {
            if (window.browser.bundleID == bundleID && window.windowID == windowID) return window;
        }
        ADD_FAILURE() << "no window " << bundleID << " " << windowID;
        return {};
    }
    SavedWindow savedWindow(std::string name, std::vector<std::string> urls) {
        SavedWindow window{.name = std::move(name), .browser = chrome.bundleID, .profileDirectory = work.directory,
                           .profileName = work.name};
        for (std::string& url : urls) window.tabs.push_back(SavedTab{url, url});
        auto added = saved.add(window);
        EXPECT_TRUE(added);
        return added.value_or(window);
    }
    // Pins `count` pages no window shows.
    void pinPages(int count) {
        for (int page = 0; page < count; ++page) {
            pins.toggle(chromeTab(90, "p" + std::to_string(page), "Page", "https://page" + std::to_string(page) + ".example/"));
        }
    }
    // The saved-windows file becomes a link to itself: every later write of the store fails.
    void breakSavedWindowsFile() {
        std::filesystem::remove(saved.file());
        std::filesystem::create_symlink(std::filesystem::path(saved.file()).filename(), saved.file());
    }

    // Each line as "id|title|keys|group", with " (off)" after a disabled one.
    static std::vector<std::string> describe(const std::vector<Action>& lines) {
        std::vector<std::string> described;
        for (const Action& line : lines) {
            std::string keys;
            for (const std::string& key : line.keys) keys += key;
            described.push_back(line.id + "|" + line.title + "|" + keys + "|" + std::to_string(line.group) +
                                (line.enabled ? "" : " (off)"));
        }
        return described;
    }
    std::vector<std::string> linesOf(const Item& row) { return describe(model->actions(row)); }
    // Runs the row's line with that id, as the menu does: only an enabled line.
    void runLine(const Item& row, const std::string& id) {
        for (const Action& line : model->actions(row)) {
            if (line.id != id) continue;
            ASSERT_TRUE(line.enabled) << id;
            line.run();
            return;
        }
        ADD_FAILURE() << "no line " << id;
    }
    std::optional<std::string> pasteboardText() const { return platform::pasteboard().string(); }

    static inline const std::string safariID = "com.apple.Safari";
    const Profile work{chrome.bundleID, "Default", "Work", std::nullopt};
    const Profile home{chrome.bundleID, "Profile 1", "Home", std::nullopt};
    std::map<std::string, std::shared_ptr<CommandSource>> commands;
    int beeps = 0;
};

}  // namespace norvale::testing
