/*
 * Checks a simulated browser that shows its windows on the simulated desktop and writes its state
 * to disk as the real one does. Tab and window changes go in through its methods, the command
 * line, accessibility or a scene in JSON. The tests then compare the session file, decoded
 * independently with LZ4, with the window titles, the window server's list and the browser's own
 * records. Tabs and windows in the session are counted from 1, while the JSON arrays are indexed
 * from 0.
 */
#include "Platform/Sim/SimFirefox.h"

#include "Platform/Sim/SimAccessibility.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimWindowServer.h"
#include "Platform/Sim/SimScripting.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"
#include <lz4.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace norvale::sim {
namespace {

class SimFirefoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests running side by side don't share a
        // home.
        home = ownTemporary("sim-firefox-" +
                                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left, before the browser writes anything.
        std::filesystem::remove_all(home);
        firefox = std::make_unique<SimFirefox>(desktop, scripting, home);
        firefox->addProfile("default-release");
    }
    void TearDown() override {
        // The browser is destroyed before its data folder is deleted.
        firefox.reset();
        std::filesystem::remove_all(home);
    }

    // The session file read as any reader of the format reads it: magic, size, one LZ4 block.
    nlohmann::json session(const std::string& profile = "default-release") {
        // Gives a null value when the file is missing, too short, wrongly marked or doesn't
        // decompress, so a test sees a failed check and not a crash.
        std::ifstream in(firefox->profileFolder(profile) / "sessionstore-backups" / "recovery.jsonlz4", std::ios::binary);
        std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
        // The header takes 12 bytes: 8 of magic, including the NUL, and 4 of size. The length is
        // tested first so that memcmp never reads past the end.
        if (file.size() < 12 || std::memcmp(file.data(), "mozLz40\0", 8) != 0) return nullptr;
        std::uint32_t size = 0;
        // The size is stored lowest byte first: bytes 0x10, 0x01, 0, 0 give 16 + (1 << 8) = 272.
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over
        // the higher bits.
        for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(file[8 + i])) << (8 * i);
        std::string json(size, '\0');
        // The call returns the number of bytes written, or a negative number for a malformed
        // block, so anything but the announced size counts as failure.
        const int decoded = LZ4_decompress_safe(file.data() + 12, json.data(), static_cast<int>(file.size() - 12),
                                                static_cast<int>(size));
        if (decoded != static_cast<int>(size)) return nullptr;
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object.
        return nlohmann::json::parse(json, nullptr, false);
    }
    // Goes from the browser's own window id to the desktop's window number, which is a different
    // number, and reads the title there. A window that isn't open gives an empty string.
    std::string title(std::uint64_t window) {
        for (const auto& w : firefox->windows())
            if (w.id == window) return desktop.window(w.number)->title;
        return {};
    }
    // Gives 0 when the browser has no window with this id.
    std::uint32_t number(std::uint64_t window) {
        for (const auto& w : firefox->windows())
            if (w.id == window) return w.number;
        return 0;
    }

    TestLoop loop;
    // The order of these members matters: the services below are constructed with the desktop, so
    // it must come before them and outlive them.
    SimDesktop desktop;
    SimScripting scripting{desktop};
    SimAccessibility accessibility{desktop};
    SimWindowServer windowServer{desktop};
    std::filesystem::path home;
    std::unique_ptr<SimFirefox> firefox;
};

TEST_F(SimFirefoxTest, SessionFileDecodesWithLz4IntoTheBrowsersJson) {
    const auto window = firefox->addWindow({}, false, Rect{{40, 30}, {1280, 800}});
    firefox->addTab(window, "https://example.org/", "Example Domain");
    firefox->addTab(window, "https://docs.test/", "Docs");
    // Adding a tab selects it, so the first tab has to be selected again for the check of
    // "selected" to mean anything.
    firefox->select(window, 1);

    const auto json = session();
    ASSERT_TRUE(json.is_object());
    // The braces build an array of two elements, a string and a number, not an object.
    EXPECT_EQ(json["version"], nlohmann::json({"sessionrestore", 1}));
    EXPECT_EQ(json["selectedWindow"], 1);
    EXPECT_TRUE(json["_closedWindows"].is_array());
    EXPECT_TRUE(json["session"]["lastUpdate"].is_number_integer());
    ASSERT_EQ(json["windows"].size(), 1u);
    const auto& w = json["windows"][0];
    EXPECT_EQ(w["selected"], 1);
    EXPECT_EQ(w["width"], 1280);
    // The window's origin is 40, 30 and its size 1280 by 800, so screenY is the second number of
    // the first pair.
    EXPECT_EQ(w["screenY"], 30);
    EXPECT_TRUE(w["_closedTabs"].is_array());
    ASSERT_EQ(w["tabs"].size(), 2u);
    const auto& tab = w["tabs"][1];
    // A tab's index is the position of its current page in its entries, counted from 1. With a
    // single page it is 1.
    EXPECT_EQ(tab["index"], 1);
    EXPECT_EQ(tab["hidden"], false);
    EXPECT_EQ(tab["entries"][0]["url"], "https://docs.test/");
    EXPECT_EQ(tab["entries"][0]["title"], "Docs");
    EXPECT_TRUE(tab["lastAccessed"].is_number_integer());
}

TEST_F(SimFirefoxTest, EveryTabChangeRewritesTheSession) {
    const auto window = firefox->addWindow();
    firefox->addTab(window, "https://a.test/", "A");
    firefox->addTab(window, "https://b.test/", "B");
    firefox->addTab(window, "https://c.test/", "C");
    EXPECT_EQ(session()["windows"][0]["selected"], 3);

    firefox->navigate(window, 1, "https://a.test/next", "A next");
    firefox->setHidden(window, 2, true);
    firefox->closeTab(window, 3);
    const auto json = session();
    const auto& tabs = json["windows"][0]["tabs"];
    ASSERT_EQ(tabs.size(), 2u);
    // Navigating appends to the tab's history and keeps the earlier page, so there are two entries
    // and the index moves to 2.
    EXPECT_EQ(tabs[0]["entries"].size(), 2u);
    EXPECT_EQ(tabs[0]["index"], 2);
    EXPECT_EQ(tabs[0]["entries"][1]["title"], "A next");
    EXPECT_EQ(tabs[1]["hidden"], true);
    // The selected third tab was closed, so the selection falls back from 3 to 2, although that
    // tab is hidden.
    EXPECT_EQ(json["windows"][0]["selected"], 2);

    firefox->closeWindow(window);
    // Closing the last window rewrites the session with an empty list and doesn't remove the file.
    EXPECT_TRUE(session()["windows"].empty());
}

TEST_F(SimFirefoxTest, WritesProfilesIniInTheDataFolder) {
    firefox->addProfile("work");
    std::ifstream in(home / "Library/Application Support/Firefox/profiles.ini");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The match stops after "Profiles/", so the name of the profile's folder isn't fixed by this
    // test. Sections are numbered from 0 in the order the profiles were added.
    EXPECT_NE(text.find("[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/"), std::string::npos);
    EXPECT_NE(text.find("[Profile1]\nName=work\n"), std::string::npos);
    EXPECT_NE(text.find("[General]"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(firefox->profileFolder("work")));
}

TEST_F(SimFirefoxTest, EachProfileKeepsTheSessionOfItsOwnWindows) {
    firefox->addProfile("work");
    // A window opened without a profile name goes to the default one added in SetUp.
    firefox->addTab(firefox->addWindow(), "https://home.test/", "Home");
    firefox->addTab(firefox->addWindow("work"), "https://work.test/", "Work");
    ASSERT_EQ(session()["windows"].size(), 1u);
    // In the session a window's title is that of its page alone, without the browser's name that
    // the desktop title carries.
    EXPECT_EQ(session()["windows"][0]["title"], "Home");
    ASSERT_EQ(session("work")["windows"].size(), 1u);
    EXPECT_EQ(session("work")["windows"][0]["title"], "Work");
}

TEST_F(SimFirefoxTest, WindowsAreTitledAsTheBrowserTitlesThemAndListedByTheWindowServer) {
    const auto open = firefox->addWindow();
    firefox->addTab(open, "https://docs.test/", "Docs");
    // The second argument makes the window private, which changes its title and keeps it out of
    // the session file.
    const auto hidden = firefox->addWindow({}, true);
    firefox->addTab(hidden, "https://secret.test/", "Secret");

    EXPECT_EQ(title(open), "Docs \u2014 Mozilla Firefox");
    EXPECT_EQ(title(hidden), "Secret \u2014 Mozilla Firefox Private Browsing");
    auto list = windowServer.windowList({});
    ASSERT_TRUE(list);
    int ours = 0;
    // Each comparison adds 1 or 0, so the sum counts the browser's windows. The private one is
    // counted too.
    for (const auto& info : *list) ours += info.ownerPid == firefox->pid();
    EXPECT_EQ(ours, 2);
    auto ax = accessibility.attribute(desktop.applicationElement(firefox->pid()), "AXWindows");
    ASSERT_TRUE(ax);
    EXPECT_EQ(std::get<std::vector<AXElement>>(*ax).size(), 2u);
    // Private browsing never reaches the disk.
    EXPECT_EQ(session()["windows"].size(), 1u);
    // The search is case-sensitive and would catch the lower-case address of the private page.
    EXPECT_EQ(session().dump().find("secret"), std::string::npos);
}

TEST_F(SimFirefoxTest, HasNoScriptingInterface) {
    firefox->addTab(firefox->addWindow(), "https://a.test/", "A");
    auto script = scripting.make("tell application id \"org.mozilla.firefox\"\n    return name of window 1\nend tell");
    // Making the script succeeds. The refusal comes only when it is executed, as an event nobody
    // handles.
    ASSERT_TRUE(script);
    auto reply = script->execute();
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().number, ae::eventNotHandled);
}

TEST_F(SimFirefoxTest, ATabPressedThroughAccessibilityIsSelectedInTheSession) {
    const auto window = firefox->addWindow();
    firefox->addTab(window, "https://a.test/", "A");
    firefox->addTab(window, "https://h.test/", "Hidden");
    firefox->addTab(window, "https://c.test/", "C");
    firefox->setHidden(window, 2, true);
    // The third tab was selected when it was added, so without this step the press would change
    // nothing.
    firefox->select(window, 1);

    // The strip shows A and C; its second radio button is the third tab.
    ASSERT_EQ(accessibility.perform(desktop.tabElement(number(window), 1), "AXPress"), AXError::success);
    // Positions in the strip start at 0 and skip hidden tabs, while the session counts from 1 and
    // includes them. Strip position 1 is therefore session tab 3.
    EXPECT_EQ(session()["windows"][0]["selected"], 3);
    EXPECT_EQ(title(window), "C \u2014 Mozilla Firefox");
}

TEST_F(SimFirefoxTest, CommandLineOpensWindowsAndTabsInTheNamedProfile) {
    firefox->addProfile("work");
    firefox->commandLine({"-P", "work", "-new-window", "https://a.test/", "-new-tab", "https://b.test/"});
    // No new window is asked for, so the tab joins the window that the first call opened in the
    // same profile, which makes three tabs in one window.
    firefox->commandLine({"-P", "work", "-new-tab", "https://c.test/"});
    const auto windows = firefox->windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].profile, "work");
    ASSERT_EQ(windows[0].tabs.size(), 3u);
    EXPECT_EQ(windows[0].tabs[2].url(), "https://c.test/");
    EXPECT_EQ(session("work")["windows"][0]["tabs"].size(), 3u);
    EXPECT_EQ(desktop.frontmostPid(), firefox->pid());
}

TEST_F(SimFirefoxTest, SceneBrowserOfTheCatalogueTakesItsNamesAndDataFolder) {
    // A separate desktop keeps this browser's windows and process apart from those of the fixture.
    SimDesktop otherDesktop;
    SimScripting otherScripting{otherDesktop};
    // The scene gives only a bundle identifier. The name, data folder and title suffix checked
    // below all have to follow from it.
    auto tor = SimFirefox::fromScene(otherDesktop, otherScripting, home / "tor", nlohmann::json::parse(R"({
        "bundleIdentifier": "org.torproject.torbrowser", "windows": [{"tabs": [{"title": "Onion", "url": "http://a.onion/"}]}]})"));
    EXPECT_EQ(tor->identity().name, "Tor Browser");
    EXPECT_EQ(tor->dataFolder(), home / "tor/Library/Application Support/TorBrowser-Data/Browser");
    EXPECT_EQ(otherDesktop.window(tor->windows().front().number)->title, "Onion \u2014 Tor Browser");
}

TEST_F(SimFirefoxTest, SceneDeclaresProfilesWindowsAndHistory) {
    SimDesktop otherDesktop;
    SimScripting otherScripting{otherDesktop};
    // The first tab lists one earlier page under "history", and its own title and address are the
    // current page, so it ends up with two entries. The "active" mark on the second tab makes the
    // selection 2.
    const auto scene = nlohmann::json::parse(R"({
        "family": "firefox", "profiles": ["default-release", "work"],
        "windows": [{"profile": "work", "tabs": [
            {"history": [{"title": "Old", "url": "https://old.test/"}], "title": "New", "url": "https://new.test/"},
            {"title": "B", "url": "https://b.test/", "active": true}]}]
    })");
    auto browser = SimFirefox::fromScene(otherDesktop, otherScripting, home / "scene", scene);
    const auto windows = browser->windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].profile, "work");
    EXPECT_EQ(windows[0].selected, 2);
    EXPECT_EQ(windows[0].tabs[0].history.size(), 2u);
    EXPECT_EQ(windows[0].tabs[0].title(), "New");
    // Loading the scene must already have written the session, as nothing has been changed since.
    EXPECT_TRUE(std::filesystem::exists(browser->profileFolder("work") / "sessionstore-backups/recovery.jsonlz4"));
}

}  // namespace
}  // namespace norvale::sim
