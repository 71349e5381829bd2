/*
 * Fills the stores behind a panel model and turns the sections it builds into short strings. The
 * constructor works in a fixed order: it scripts what each browser lists, reads tabs and app
 * windows into the stores, adds pins, saved windows, closed tabs and history, and only then makes
 * the model. Tests change the model through its setters and call shown(), which goes through
 * sections() and describe() to give one string per section. The expected strings lean on the order
 * of the constructor's calls, so adding or moving one can shift rows in the tests.
 */
#pragma once

// One desktop for the panel's sections: Chrome with two profiles and a private window, Safari with a
// named window, two other apps with three windows, three pins (an open tab, a closed page, a window),
// six saved windows, two closed tabs, a back history of three places and a few installed apps. The
// sections are written out short, one line per section, so a table can say what each case shows.

#include "PanelModelFixture.h"

#include "Platform/Platform.h"
#include "Platform/Sim/SimDesktop.h"

#include <string>
#include <vector>

namespace norvale::testing {

class SectionsFixture : public PanelModelFixture {
protected:
    using Item = PanelModel::Item;
    using Mode = PanelModel::Mode;

    SectionsFixture() {
        run(safariID, "Safari");
        notesPID = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.Notes", .name = "Notes"});
        terminalPID = desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "com.example.Terminal", .name = "Terminal"});
        shoppingWindow = addWindow(notesPID, "Shopping list");
        ideasWindow = addWindow(notesPID, "Ideas");
        shellWindow = addWindow(terminalPID, "Build shell");

        store.source(*registry.kind(chrome.bundleID));
        store.source(*registry.kind(safariID));
        scripted(chrome.bundleID).listedProfiles = {work, home};
        // Window numbers and tab ids differ between the two browsers (1 to 3 and 10 to 11, c and
        // s), because a row is described by its bare number or id. Design docs is open in both
        // browsers at the same address, which gives the tests equal scores and a site with two
        // accounts.
        scripted(chrome.bundleID).listing = std::vector<BrowserTab>{
            chromeTab(1, "c1", 1, "Team inbox", "https://mail.example.com/inbox", work, true),
            chromeTab(1, "c2", 2, "Design docs", "https://docs.example.com/design", work),
            chromeTab(2, "c3", 1, "Pasta recipes", "https://www.cooking.example.org/pasta", home, true),
            chromeTab(2, "c4", 2, "Home mail", "https://mail.example.com/home", home),
            privateTab(3, "c5", "Gift ideas", "https://shop.example.net/gifts"),
        };
        scripted(safariID).listing = std::vector<BrowserTab>{
            safariTab(10, "s1", 1, "Morning news", "https://news.example.com/", true),
            safariTab(10, "s2", 2, "Design docs", "https://docs.example.com/design"),
            safariTab(11, "s3", 1, "Long read", "https://news.example.com/long", true, "Reading"),
        };
        // The tabs have to be in the store before the pins below are made: liveTab looks them up
        // there and reports a failure when the id is missing.
        refresh();
        readAppWindows();

        pins.toggle(liveTab("c4"));
        // Window 9 and the id "gone" are in no listing, so this pin has no open tab and is
        // described without "(open)".
        pins.toggle(chromeTab(9, "gone", 1, "Old wiki", "https://wiki.example.com/old", work));
        pins.toggleWindow(PinnedWindow{.pid = terminalPID, .windowID = shellWindow, .appName = "Terminal"}, "Build shell",
                          "com.example.Terminal", std::nullopt);

        // Stored newest first: "Trip" ends up first.
        for (const char* name : {"Music", "Garden", "Taxes", "Research", "Recipes box", "Trip"}) {
            // Chrome's Home profile is the default for the six, and the branches below change
            // three of them. Home keeps Recipes box, Taxes, Garden and Music.
            SavedWindow window{.name = name, .browser = chrome.bundleID, .profileDirectory = "Profile 1",
                               .profileName = "Home", .tabs = {SavedTab{"Flights", "https://air.example.com/f"}}};
            // Two tabs give the position in savedTab:Recipes box#1 a meaning: counted from 0, Soup
            // is 0 and Pasta recipes is 1.
            if (std::string(name) == "Recipes box") {
                window.tabs = {SavedTab{"Soup", "https://soup.example.org/"}, SavedTab{"Pasta recipes", "https://www.cooking.example.org/pasta"}};
            }
            if (std::string(name) == "Trip") {
                window.profileDirectory = "Default";
                window.profileName = "Work";
            }
            if (std::string(name) == "Research") {
                window.browser = safariID;
                window.profileDirectory.reset();
                window.profileName.reset();
            }
            EXPECT_TRUE(saved.add(window));
        }

        // Recorded last, listed first: Weather comes ahead of Old forum. Only Old forum carries a
        // profile, so it alone is left under the Work chip.
        closedTabs.record(chromeTab(1, "f1", 3, "Old forum", "https://forum.example.com/t/1", work));
        closedTabs.record(safariTab(10, "w1", 3, "Weather", "https://weather.example.com/"));

        // Pushed from oldest to newest. The last push, Shopping list, is the place in front and
        // gets no row in the back section, which reads Morning news, Build shell, Pasta recipes.
        history.push(place(liveTab("c3")));
        history.push(Place{.pid = terminalPID, .bundleID = "com.example.Terminal", .appName = "Terminal",
                           .windowID = shellWindow, .windowTitle = "Build shell"});
        history.push(place(liveTab("s1")));
        history.push(Place{.pid = notesPID, .bundleID = "com.example.Notes", .appName = "Notes",
                           .windowID = shoppingWindow, .windowTitle = "Shopping list"});

        // Takes the place of the base fixture's model, so that the panel offers the apps of this
        // catalogue. The loop then runs until the catalogue's work is done.
        model = PanelModel::make(stores(catalogue));
        catalogue.start();
        loop.runUntilIdle();
    }

    std::uint32_t addWindow(int pid, std::string title) {
        return desktop().addWindow(
            sim::SimDesktop::Window{.pid = pid, .frame = Rect{{100, 100}, {800, 600}}, .title = std::move(title)});
    }
    void readAppWindows() {
        spawn(apps.refresh());
        loop.runUntilIdle();
    }

    BrowserTab chromeTab(std::int64_t window, std::string id, std::int64_t index, std::string title, std::string url,
                         std::optional<Profile> profile, bool active = false) const {
        // Makes a value only: nothing is added to the store or to a listing, so the same helper
        // serves for open tabs, closed ones and a page that was never listed.
        return BrowserTab{.browser = *registry.kind(chrome.bundleID), .windowID = window, .tabID = std::move(id),
                          .index = index, .title = std::move(title), .url = std::move(url), .isActiveInWindow = active,
                          .profile = std::move(profile)};
    }
    BrowserTab privateTab(std::int64_t window, std::string id, std::string title, std::string url) const {
        BrowserTab tab = chromeTab(window, std::move(id), 1, std::move(title), std::move(url), std::nullopt, true);
        tab.isPrivate = true;
        return tab;
    }
    BrowserTab safariTab(std::int64_t window, std::string id, std::int64_t index, std::string title, std::string url,
                         bool active = false, std::optional<std::string> windowName = std::nullopt) const {
        return BrowserTab{.browser = *registry.kind(safariID), .windowID = window, .tabID = std::move(id), .index = index,
                          .title = std::move(title), .url = std::move(url), .isActiveInWindow = active,
                          .windowName = std::move(windowName)};
    }
    // The tab as the store holds it.
    BrowserTab liveTab(const std::string& id) const {
        for (const BrowserTab& tab : store.tabs()) {
            if (tab.tabID == id) return tab;
        }
        // A plain failure, as the ASSERT macros can't be used in a function that returns a value.
        // The test goes on with an empty tab.
        ADD_FAILURE() << "no tab " << id;
        return {};
    }
    Place place(const BrowserTab& tab) const {
        return Place{.pid = pidOf(tab.browser.bundleID), .bundleID = tab.browser.bundleID, .appName = tab.browser.name,
                     .windowTitle = tab.title, .tab = tab};
    }
    int pidOf(const std::string& bundleID) const {
        auto running = platform::workspace().runningApplications(bundleID);
        // 0 stands for not running; with several processes of one app the first is taken.
        return running.empty() ? 0 : running.front().pid;
    }
    Account chip(const Profile& profile) const { return Account{*registry.kind(chrome.bundleID), profile, std::nullopt}; }

    // The sections as built now.
    const std::vector<PanelModel::Section>& sections() {
        (void)model->selected();
        // selected() is called for its effect and its answer is dropped; what built() hands back
        // is read straight after it. Use the returned reference before the next change to the
        // model.
        return PanelModelProbe::built(*model)->sections;
    }
    // "<section id>: <row>, <row>", with each row as its kind and what tells it apart.
    std::vector<std::string> shown() {
        std::vector<std::string> lines;
        for (const auto& section : sections()) {
            // Rows are joined by single spaces, as in "tabs: c1 c2 c5"; a section without rows
            // would read "tabs:".
            std::string line = section.id + ":";
            for (const Item& row : section.items) line += " " + describe(row);
            lines.push_back(std::move(line));
        }
        return lines;
    }
    static std::string describe(const Item& row) {
        // Each case asks for the type that goes with its kind and uses the answer unchecked, so a
        // new kind needs its own case with the matching type.
        switch (row.kind()) {
        case Item::Kind::place: return "place:" + row.as<Place>()->windowTitle;
        case Item::Kind::pin: return "pin:" + row.as<Item::PinRow>()->pin.title + (row.as<Item::PinRow>()->tab ? "(open)" : "");
        case Item::Kind::tab: return row.as<BrowserTab>()->tabID;
        case Item::Kind::account: return "account:" + row.as<Account>()->name();
        case Item::Kind::closed: return "closed:" + row.as<ClosedTab>()->title;
        case Item::Kind::typed: return "typed:" + row.as<PanelModel::Typed>()->url;
        case Item::Kind::window: return "window:" + std::to_string(row.as<BrowserWindow>()->windowID);
        case Item::Kind::saved: return "saved:" + row.as<SavedWindow>()->name;
        case Item::Kind::savedTab:
            return "savedTab:" + row.as<Item::SavedTabRow>()->window.name + "#" +
                   std::to_string(row.as<Item::SavedTabRow>()->index);
        case Item::Kind::undo: return "undo:" + row.as<Item::UndoRow>()->window.name;
        // The count is the total, not the number hidden: five saved windows shown out of six give
        // showAllSaved(6).
        case Item::Kind::showAllSaved: return "showAllSaved(" + std::to_string(row.as<Item::ShowAllSaved>()->count) + ")";
        case Item::Kind::appWindow: return "app:" + row.as<AppWindow>()->title;
        case Item::Kind::app: return "running:" + row.as<RunningApp>()->name;
        case Item::Kind::showAllWindows:
            return "showAllWindows(" + std::to_string(row.as<Item::ShowAllWindows>()->count) + ")";
        case Item::Kind::launch: return "launch:" + row.as<InstalledApp>()->name;
        }
        return "?";
    }

    static InstalledApp installedApp(std::string name, std::string bundleID) {
        return InstalledApp{.url = "/Applications/" + name + ".app", .bundleID = std::move(bundleID), .name = name,
                            .words = InstalledApps::words(name)};
    }

    static inline const std::string safariID = "com.apple.Safari";
    const Profile work{"com.google.Chrome", "Default", "Work", std::nullopt};
    const Profile home{"com.google.Chrome", "Profile 1", "Home", std::nullopt};
    int notesPID = 0;
    int terminalPID = 0;
    std::uint32_t shoppingWindow = 0;
    std::uint32_t ideasWindow = 0;
    std::uint32_t shellWindow = 0;
    // Ignores both arguments and gives a fixed list. Five names start with "Not"; Notes is
    // running, so four are left to launch, one more than the limit of three that the query "not"
    // runs into.
    InstalledApps catalogue{[](const std::vector<std::string>&, const std::optional<std::string>&) {
        return std::vector<InstalledApp>{installedApp("Notes", "com.example.Notes"), installedApp("Notarize", "com.example.Notarize"),
                                         installedApp("Nota", "com.example.Nota"), installedApp("Note Maker", "com.example.NoteMaker"),
                                         installedApp("Notebook Pro", "com.example.Notebook"),
                                         installedApp("Designer", "com.example.Designer")};
    }};
};

}  // namespace norvale::testing
