/*
 * Starts a simulated Brave from the command line the way the program does and checks which window
 * and profile the address lands in. The scene gives the browser two profiles, and the launch goes
 * through the platform's tools, so the path from arguments to windows, journal and desktop order
 * is covered in one go. A second test reads the favicon database in each profile's folder and
 * decodes the icon found there.
 */
#include "DesktopFixture.h"

#include "Browsers/FaviconReader.h"
#include "Platform/Qt/QtImageDecoder.h"
#include "Platform/Sim/SimChromium.h"
#include "Platform/Tools.h"
#include "Platform/Workspace.h"

#include <algorithm>
#include <string>
#include <vector>

namespace norvale::sim {
namespace {

// Brave with two profiles, a window in each, and a page it visited before.
constexpr std::string_view kScene = R"({
  "files": [{"path": "Library/Application Support/BraveSoftware/Brave-Browser/Local State",
             "text": "{\"profile\": {\"info_cache\": {\"Default\": {\"name\": \"Personal\"}, \"Profile 1\": {\"name\": \"Work\"}}}}"}],
  "browsers": [{"family": "chromium", "bundleIdentifier": "com.brave.Browser", "profileInTitle": "before",
                "visited": ["https://read.example.com/list"],
                "windows": [{"profile": "Work", "tabs": [{"title": "Inbox", "url": "https://mail.example.com/inbox"}]},
                            {"profile": "Personal", "tabs": [{"title": "Lisbon", "url": "https://www.maps.example.org/lisbon"}]}]}]
})";

class SimChromiumCommandLineTest : public DesktopFixture {
protected:
    void SetUp() override {
        // The scene must be loaded first, as it creates the browsers; the cast gives null if the
        // first one is not a SimChromium.
        load(kScene);
        brave = dynamic_cast<SimChromium*>(mac.browsers().front().get());
        ASSERT_NE(brave, nullptr);
    }

    // Takes the directory, such as Profile 1, not the name shown to the user, such as Work; Local
    // State in the scene maps one to the other.
    std::filesystem::path profileFolder(const std::string& directory) const {
        return home / "Library" / "Application Support" / "BraveSoftware" / "Brave-Browser" / directory;
    }

    // As the program starts the browser again: through "/usr/bin/open", the arguments after "--args".
    void launch(const std::vector<std::string>& arguments) {
        auto path = platform::workspace().urlForApplication("com.brave.Browser");
        ASSERT_TRUE(path);
        // -n asks open for a new instance and -a takes the application path that follows; what
        // comes after --args is passed to the application, so the order matters.
        std::vector<std::string> line{"-na", *path, "--args"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(platform::tools().launch("/usr/bin/open", line));
    }

    SimChromium* brave = nullptr;
};

TEST_F(SimChromiumCommandLineTest, OpensTheAddressInTheProfilesFrontWindowOrInANewWindow) {
    struct Case {
        std::vector<std::string> arguments;
        std::size_t windows;       // afterwards
        std::string profile;       // of the front window afterwards
        bool incognito;
        std::vector<std::string> frontTabs;  // its addresses
        std::string journal;
    };
    // The cases share one browser and build on each other: the first adds a tab and leaves two
    // windows, and each of the others adds a window, up to five. Reordering them would change the
    // expected counts.
    const std::vector<Case> cases{
        {{"--profile-directory=Profile 1", "--", "https://a.example/"}, 2, "Work", false,
         {"https://mail.example.com/inbox", "https://a.example/"}, "Opened https://a.example/ in a new tab of window"},
        {{"--profile-directory=Default", "--new-window", "--", "https://b.example/"}, 3, "Personal", false,
         {"https://b.example/"}, "Opened https://b.example/ in a new window"},
        {{"--profile-directory=Profile 1", "--incognito", "--", "https://c.example/"}, 4, "Work", true,
         {"https://c.example/"}, "Opened https://c.example/ in a new incognito window"},
        {{"--profile-directory=Profile 1", "--new-window"}, 5, "Work", false, {"chrome://newtab/"},
         "Opened a new tab in a new window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journal);
        launch(c.arguments);
        const auto windows = brave->windows();
        ASSERT_EQ(windows.size(), c.windows);
        const auto& front = windows.front();
        EXPECT_EQ(front.profile, c.profile);
        EXPECT_EQ(front.incognito, c.incognito);
        std::vector<std::string> addresses;
        for (const auto& tab : front.tabs) addresses.push_back(tab.url);
        EXPECT_EQ(addresses, c.frontTabs);
        // activeTab counts from one, so the last tab's number equals the tab count.
        EXPECT_EQ(front.activeTab, static_cast<int>(front.tabs.size())) << "the tab opened is the one shown";
        EXPECT_EQ(desktop().windows().front().number, front.number) << "its window comes to the front";
        const auto journal = brave->journal();
        ASSERT_FALSE(journal.empty());
        // Start and end are compared separately, so that whatever stands between them, such as a
        // window number, doesn't matter.
        EXPECT_TRUE(journal.back().starts_with(c.journal)) << journal.back();
        EXPECT_TRUE(journal.back().ends_with("of Brave (" + c.profile + ")")) << journal.back();
    }
}

TEST_F(SimChromiumCommandLineTest, EachProfilesFaviconDatabaseHoldsTheIconsOfItsPages) {
    struct Case {
        std::string directory;
        std::string page;
        std::string host;
        bool found;
    };
    const std::vector<Case> cases{
        {"Profile 1", "https://mail.example.com/inbox", "mail.example.com", true},
        {"Default", "https://www.maps.example.org/lisbon", "maps.example.org", true},
        {"Default", "https://read.example.com/list", "read.example.com", true},
        {"Default", "https://mail.example.com/inbox", "mail.example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory + " " + c.page);
        const auto database = profileFolder(c.directory) / "Favicons";
        ASSERT_TRUE(std::filesystem::exists(database));
        auto bytes = FaviconReader::query(database.string(), c.page, c.host);
        ASSERT_EQ(bytes.has_value(), c.found);
        if (!bytes) continue;
        auto icon = QtImageDecoder::decode(*bytes);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 32) << "the bitmap nearest 32 pixels";
        EXPECT_EQ(icon->height, 32);
    }
}

}  // namespace
}  // namespace norvale::sim
