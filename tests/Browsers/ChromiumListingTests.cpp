// The Chromium source's listing and front tab against a simulated Chromium: the events it sends, and
// the tabs, windows, profiles and names it makes of the replies and the window titles.

#include "ChromiumTestSupport.h"
#include "SourceTestSupport.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace norvale {
namespace {

using nlohmann::json;
using sim::SimChromium;
using sourcetest::await;
using testing_chromium::catalogued;
using testing_chromium::ChromiumScene;

// The order matters beyond the comparison: the tests pick entries by position, such as 0 for the
// window ids, 5 for the addresses and 6 for the mode. The scripted browser also uses these texts
// as the keys of its replies, so a changed wording must be changed in both uses at once, which
// sharing this list ensures.
const std::vector<std::string> kListingEvents = {
    "getd 'ID  ' of every 'cwin'",
    "getd 'pbnd' of every 'cwin'",
    "getd 'acTI' of every 'cwin'",
    "getd 'ID  ' of every 'CrTb' of every 'cwin'",
    "getd 'pnam' of every 'CrTb' of every 'cwin'",
    "getd 'URL ' of every 'CrTb' of every 'cwin'",
    "getd 'mode' of every 'cwin'",
};

class ChromiumListing : public ChromiumScene {
protected:
    // Windows are listed here back to front: each one opens in front of those before it.
    std::unique_ptr<SimChromium> openScene(json windows) {
        auto browser = SimChromium::fromScene(mac.desktop(), mac.scripting(),
                                              json{{"bundleIdentifier", "com.google.Chrome"}, {"windows", std::move(windows)}});
        EXPECT_TRUE(browser) << (browser ? "" : browser.error());
        // What was sent while the scene was being set up must not count as part of the listing.
        mac.scripting().clearReceived();
        return std::move(*browser);
    }

    BrowserKind chrome = catalogued("com.google.Chrome");
    ChromiumSource source{chrome};
    // The conversion wraps modulo 2^32, so -16166200 is held as 4278801096.
    const std::uint32_t stroke = static_cast<std::uint32_t>(-16166200);
    // These two are the profiles that installRealProfiles puts on disk, as a listing is expected
    // to report them. Tests compare whole profiles, so the directory, the name and the colour all
    // have to match.
    const Profile yourChromium{"com.google.Chrome", "Default", "Your Chromium", stroke};
    const Profile buero{"com.google.Chrome", "Profile 1", "Büro – Zürich", stroke};
};

// Each event asks for one property of every window at once, so the cost stays at seven for three
// windows and four tabs. The scene is written back to front and the listing comes out front to
// back: the scene's last window is windows[0] with order 1, and the private one, written first,
// gets order 3 and no profile.
TEST_F(ChromiumListing, ListsEveryWindowWithSevenEventsAndReadsProfilesAndNamesFromTitles) {
    installRealProfiles(chrome);
    auto browser = openScene(json::array({
        {{"frame", {40, 40, 700, 500}}, {"incognito", true}, {"tabs", {{{"title", "Secret"}, {"url", "https://secret.example/"}}}}},
        {{"frame", {100, 100, 900, 700}}, {"profile", "Büro – Zürich"}, {"name", "Research"},
         {"tabs", {{{"title", "Docs"}, {"url", "https://docs.example/"}}}}},
        {{"frame", {0, 0, 800, 600}}, {"profile", "Your Chromium"}, {"active", 2},
         {"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}, {{"title", "News"}, {"url", "https://news.example/"}}}}},
    }));
    auto windows = browser->windows();  // front to back
    ASSERT_EQ(windows.size(), 3u);

    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs) << tabs.error().description();
    EXPECT_EQ(eventsSentTo(*browser), kListingEvents);

    // Builds the expected tab from the simulated window, so that the ids the simulation handed out
    // needn't be known. The position counts from zero and the tab's index from one.
    auto tab = [&](const SimChromium::Window& window, std::size_t position, bool active, std::int64_t order, bool isPrivate,
                   std::optional<Profile> profile, std::optional<std::string> name) {
        const auto& shown = window.tabs[position];
        return BrowserTab{chrome, window.id, std::to_string(shown.id), static_cast<std::int64_t>(position) + 1, shown.title,
                          shown.url, active, order, isPrivate, profile, std::nullopt, name};
    };
    EXPECT_EQ(*tabs, (std::vector<BrowserTab>{
                         tab(windows[0], 0, false, 1, false, yourChromium, std::nullopt),
                         tab(windows[0], 1, true, 1, false, yourChromium, std::nullopt),
                         tab(windows[1], 0, true, 2, false, buero, "Research"),
                         tab(windows[2], 0, true, 3, true, std::nullopt, std::nullopt),
                     }));
    // The listing also remembers each window's frame under its id; an id it hasn't seen gives
    // nothing.
    EXPECT_EQ(source.lastFrame(windows[1].id), (Rect{{100, 100}, {900, 700}}));
    EXPECT_EQ(source.lastFrame(424242), std::nullopt);
}

// The refusal comes with the very first event, and the other six are not sent. Number and message
// arrive as the system gave them, without any words added.
TEST_F(ChromiumListing, AnEventTheSystemRefusesReachesTheCallerUnchanged) {
    auto browser = openScene(json::array({{{"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}}}}}));
    browser->setAutomation(ae::notPermitted);
    auto tabs = await(loop, source.tabs());
    ASSERT_FALSE(tabs);
    ASSERT_TRUE(tabs.error().scriptFailure());
    EXPECT_EQ(*tabs.error().scriptFailure(),
              (ScriptRunner::Failure{ae::notPermitted, "Not authorized to send Apple events to Google Chrome."}));
    EXPECT_EQ(eventsSentTo(*browser), std::vector<std::string>{kListingEvents.front()});
}

// The ids are asked for first, and an empty answer ends the listing, since there is nothing left
// to ask about.
TEST_F(ChromiumListing, ARunningBrowserWithoutWindowsCostsOneEvent) {
    auto browser = openScene(json::array());
    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->empty());
    EXPECT_EQ(eventsSentTo(*browser), std::vector<std::string>{kListingEvents.front()});
}

// No scene is opened, so there is no browser process. That is an ordinary state and not a failure:
// both calls succeed with an empty result and send nothing.
TEST_F(ChromiumListing, ABrowserThatIsNotRunningHasNoTabsAndIsNotAsked) {
    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs);
    EXPECT_TRUE(tabs->empty());
    auto front = await(loop, source.frontTab());
    ASSERT_TRUE(front);
    EXPECT_EQ(*front, std::nullopt);
    EXPECT_TRUE(mac.scripting().received().empty());
}

// With a single profile on disk an ordinary window gets it even though the scene names none for
// it. The private window must be left out of that shortcut, as its mode says it belongs to no
// listed profile.
TEST_F(ChromiumListing, APrivateWindowGetsNoProfileEvenWhenTheBrowserHasOnlyOne) {
    auto state = dataFolder(chrome) / "Local State";
    std::filesystem::create_directories(state.parent_path());
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the listing can read it.
    std::ofstream(state) << R"({"profile":{"info_cache":{"Default":{"name":"Solo"}}}})";
    auto browser = openScene(json::array({
        {{"incognito", true}, {"tabs", {{{"title", "Secret"}, {"url", "https://secret.example/"}}}}},
        {{"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}}}},
    }));

    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs) << tabs.error().description();
    ASSERT_EQ(tabs->size(), 2u);
    EXPECT_EQ((*tabs)[0].title, "Inbox");
    ASSERT_TRUE((*tabs)[0].profile);
    EXPECT_EQ((*tabs)[0].profile->directory, "Default");
    EXPECT_EQ((*tabs)[1].title, "Secret");
    EXPECT_TRUE((*tabs)[1].isPrivate);
    EXPECT_EQ((*tabs)[1].profile, std::nullopt);
}

// Without a Local State the title is the only hint, so the profile has a name but an empty
// directory and no colour. Once the file can be read, the remembered profile is matched by its
// name and replaced by the one with the directory "Profile 1".
TEST_F(ChromiumListing, AProfileNamedOnlyInTitlesMovesToItsDirectoryOnceLocalStateReads) {
    auto browser = openScene(json::array({{{"profile", "Büro – Zürich"}, {"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}}}}}));
    const Profile titled{"com.google.Chrome", "", "Büro – Zürich", std::nullopt};

    auto first = await(loop, source.tabs());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0].profile, titled);
    EXPECT_EQ(source.profiles(), std::vector<Profile>{titled});

    installRealProfiles(chrome);
    // Drops what the first listing found out about the file, so that the next one reads it again.
    source.forgetLocalState();
    mac.desktop().setTrusted(false);  // the window can't be paired now: only the remembered profile moves
    auto second = await(loop, source.tabs());
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[0].profile, buero);
}

// A browser with thousands of profiles keeps a Local State of megabytes. The listing reads and parses it
// off the main loop, and every window title finds its profile through the names indexed at that reading.
TEST_F(ChromiumListing, ABigLocalStateIsReadOffTheMainLoop) {
    // The loop must be free while the reading waits, so the background runs on threads of its own.
    loop.runBackgroundOnThreads();
    constexpr int kProfiles = 5000;
    json cache = json::object();
    for (int number = 1; number <= kProfiles; ++number) {
        // Each profile has two names, and a window title may show either. The window titled
        // "Person 4999 Lee" is found through the second one, yet its profile is reported under the
        // first, "Person 4999".
        cache[fmt::format("Profile {}", number)] = {{"name", fmt::format("Person {}", number)},
                                                    {"gaia_name", fmt::format("Person {} Lee", number)}};
    }
    const std::string text = json{{"profile", {{"info_cache", cache}}}}.dump();
    auto browser = openScene(json::array({
        {{"profile", "Person 4999 Lee"}, {"tabs", {{{"title", "Plan"}, {"url", "https://plan.example/"}}}}},
        {{"profile", "Person 2"}, {"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}}}},
    }));

    // The file is a pipe, so the reading waits until it is written; it is written once the main loop has
    // run a job while the reading waits, which a reading on the main loop would never let happen.
    const auto file = dataFolder(chrome) / "Local State";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    std::promise<void> loopRan;
    bool loopWasFree = false;
    std::thread writer([&] {
        int pipe = ::open(file.c_str(), O_WRONLY);  // until the reading opens it
        auto ran = loopRan.get_future();
        // The promise is captured by reference. It is declared outside the thread and lasts to the
        // end of the test, so it is still there whenever the loop gets round to the job.
        loop.post([&loopRan] { loopRan.set_value(); });
        // The limit keeps a reading on the main loop from hanging the test: after ten seconds the
        // writer goes on, the reading gets its text, and the flag stays false.
        loopWasFree = ran.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // A pipe holds far less than this text, so a write can take just a part of it; the loop
        // carries on from the first byte not yet written.
        for (std::size_t written = 0; pipe >= 0 && written < text.size();) {
            auto count = ::write(pipe, text.data() + written, text.size() - written);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
        // The reader sees the end of the file only once the writing end is closed, so without this
        // the listing would wait forever.
        if (pipe >= 0) ::close(pipe);
    });
    auto tabs = await(loop, source.tabs());
    // The join has to come before the flag is read: it is a plain bool set on the other thread,
    // and joining makes that value visible here.
    writer.join();

    EXPECT_TRUE(loopWasFree);
    ASSERT_TRUE(tabs) << tabs.error().description();
    ASSERT_EQ(tabs->size(), 2u);
    auto profile = [](int number) {
        return Profile{"com.google.Chrome", fmt::format("Profile {}", number), fmt::format("Person {}", number), std::nullopt};
    };
    // Front to back: the window opened last comes first.
    EXPECT_EQ((*tabs)[0].profile, profile(2));
    EXPECT_EQ((*tabs)[1].profile, profile(4999));
    EXPECT_TRUE(source.canReadProfiles());
    EXPECT_EQ(source.profiles().size(), static_cast<std::size_t>(kProfiles));
}

TEST_F(ChromiumListing, WithoutAccessibilityTheOnlyLastActiveProfileStandsIn) {
    installRealProfiles(chrome);  // two profiles, "Profile 1" last active
    auto browser = openScene(json::array({{{"profile", "Your Chromium"}, {"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}}}}}));
    mac.desktop().setTrusted(false);
    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs);
    EXPECT_EQ((*tabs)[0].profile, buero);
}

// A browser whose replies are given by the test, keyed by the event in words.
class ScriptedChromium : public ChromiumScene {
protected:
    ScriptedChromium() {
        sim::SimDesktop::App app;
        app.bundleIdentifier = "com.google.Chrome";
        app.name = "Google Chrome";
        app.bundlePath = "/Applications/Google Chrome.app";
        pid = mac.desktop().addApp(app);
        // The handler looks into the map when an event arrives, so a test can fill in its replies
        // after the fixture is built. An event without an entry is answered with the error -1728,
        // which is how a test makes a single read fail: it leaves the entry out.
        mac.scripting().setEventHandler(pid, [this](const AppleEvent& event) {
            auto found = replies.find(testing_chromium::spoken(event));
            if (found == replies.end()) return reply::record({{ae::errorNumber, AEDesc::int32(-1728)}});
            return found->second;
        });
    }
    // A reply carries its value as the direct object, while a failure carries an error number in
    // its place.
    static AEDesc answer(AEDesc value) { return reply::record({{ae::directObject, std::move(value)}}); }
    static AEDesc list(std::vector<AEDesc> items) { return AEDesc::list(std::move(items)); }
    static AEDesc texts(std::vector<std::string> items) { return reply::textList(items); }

    int pid = 0;
    std::map<std::string, AEDesc> replies;
    BrowserKind chrome = catalogued("com.google.Chrome");
    ChromiumSource source{chrome};
};

// Replies are matched by position, so the unreadable id has to take its whole row with it: were
// only the id removed, window 33 would get the bounds and tabs of the middle row. The order is
// counted over the windows that are left, which makes 33 the second and not the third.
TEST_F(ScriptedChromium, AWindowIdThatIsNoNumberDropsOnlyThatWindow) {
    replies[kListingEvents[0]] = answer(list({AEDesc::int32(11), AEDesc::text("junk"), AEDesc::int32(33)}));
    replies[kListingEvents[1]] = answer(list({AEDesc::rectangle(0, 0, 100, 100), AEDesc::rectangle(5, 5, 50, 50),
                                              AEDesc::rectangle(10, 20, 310, 420)}));
    replies[kListingEvents[2]] = answer(list({AEDesc::int32(1), AEDesc::int32(1), AEDesc::int32(2)}));
    replies[kListingEvents[3]] = answer(list({list({AEDesc::int32(1)}), list({AEDesc::int32(2)}),
                                              list({AEDesc::int32(3), AEDesc::int32(4)})}));
    replies[kListingEvents[4]] = answer(list({texts({"A"}), texts({"B"}), texts({"C", "D"})}));
    replies[kListingEvents[5]] = answer(list({texts({"https://a/"}), texts({"https://b/"}), texts({"https://c/", "https://d/"})}));
    replies[kListingEvents[6]] = answer(texts({"normal", "incognito", "normal"}));

    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs);
    auto tab = [&](std::int64_t window, std::string id, std::int64_t index, std::string title, std::string url, bool active,
                   std::int64_t order) {
        return BrowserTab{chrome, window, id, index, title, url, active, order, false, std::nullopt, std::nullopt, std::nullopt};
    };
    EXPECT_EQ(*tabs, (std::vector<BrowserTab>{
                         tab(11, "1", 1, "A", "https://a/", true, 1),
                         tab(33, "3", 1, "C", "https://c/", false, 2),
                         tab(33, "4", 2, "D", "https://d/", true, 2),
                     }));
    // The rectangle was given as top 10, left 20, bottom 310, right 420, so the origin is (20, 10)
    // and the size 420 - 20 = 400 by 310 - 10 = 300.
    EXPECT_EQ(source.lastFrame(33), (Rect{{20, 10}, {400, 300}}));
}

// The tab ids decide how many tabs there are; the other replies only fill them in. Titles that
// aren't a list become empty, and one address for three tabs leaves the last two without one. An
// unreadable active index counts as 1, so the first tab is active.
TEST_F(ScriptedChromium, RepliesOfTheWrongShapeCountAsEmptyAndAFailingModeAsNotPrivate) {
    replies[kListingEvents[0]] = answer(list({AEDesc::int32(7)}));
    replies[kListingEvents[1]] = answer(AEDesc::text("no bounds"));
    replies[kListingEvents[2]] = answer(list({AEDesc::text("x")}));
    // Ids are kept as text, whatever type they arrive in: true becomes "1", 42 becomes "42" and
    // 42.5 becomes "42.5".
    replies[kListingEvents[3]] = answer(list({list({AEDesc::boolean(true), AEDesc::int32(42), AEDesc::float64(42.5)})}));
    replies[kListingEvents[4]] = answer(list({AEDesc::text("not a list")}));
    replies[kListingEvents[5]] = answer(list({texts({"https://a/"})}));
    // "mode" gets no reply of its own: the browser answers it with an error.

    auto tabs = await(loop, source.tabs());
    ASSERT_TRUE(tabs);
    auto tab = [&](std::string id, std::int64_t index, std::string url) {
        return BrowserTab{chrome, 7, id, index, "", url, index == 1, 1, false, std::nullopt, std::nullopt, std::nullopt};
    };
    EXPECT_EQ(*tabs, (std::vector<BrowserTab>{tab("1", 1, "https://a/"), tab("42", 2, ""), tab("42.5", 3, "")}));
    // The window was listed, so it has a remembered frame, an empty one, unlike an id that was
    // never listed.
    EXPECT_EQ(source.lastFrame(7), Rect{});
}

// A failing mode read is put up with, a failing address read is not: its error becomes the result
// of the whole listing. No frame is remembered either, although the bounds event had been answered
// by then.
TEST_F(ScriptedChromium, AFailingAddressReadFailsTheWholeListing) {
    replies[kListingEvents[0]] = answer(list({AEDesc::int32(7)}));
    // Entries 1 to 4 only need to succeed so that the listing reaches the addresses; their content
    // plays no part.
    for (int i = 1; i <= 4; ++i) replies[kListingEvents[i]] = answer(list({}));
    replies[kListingEvents[5]] = reply::record({{ae::errorNumber, AEDesc::int32(-1743)}, {ae::errorString, AEDesc::text("Not authorized")}});
    auto tabs = await(loop, source.tabs());
    ASSERT_FALSE(tabs);
    ASSERT_NE(tabs.error().scriptFailure(), nullptr);
    EXPECT_EQ(*tabs.error().scriptFailure(), (ScriptRunner::Failure{-1743, "Not authorized"}));
    EXPECT_EQ(source.lastFrame(7), std::nullopt);
}

// The front tab is asked for by itself, with each event aimed at window 1 or its active tab, so
// the cost doesn't grow with the number of windows. No profile is worked out from these replies
// alone: it is the one the earlier listing found for the same window.
TEST_F(ChromiumListing, TheFrontTabCostsSixEventsAndKeepsTheListedProfile) {
    installRealProfiles(chrome);
    auto browser = openScene(json::array({
        {{"profile", "Your Chromium"}, {"tabs", {{{"title", "Inbox"}, {"url", "https://mail.example/"}}}}},
        {{"profile", "Büro – Zürich"}, {"active", 2},
         {"tabs", {{{"title", "Docs"}, {"url", "https://docs.example/"}}, {{"title", "Plan"}, {"url", "https://plan.example/"}}}}},
    }));
    // The listing has to come first, as it is what leaves the profile behind. Its events are then
    // cleared so that only those of the front tab are compared.
    ASSERT_TRUE(await(loop, source.tabs()));
    mac.scripting().clearReceived();

    auto front = await(loop, source.frontTab());
    ASSERT_TRUE(front);
    EXPECT_EQ(eventsSentTo(*browser), (std::vector<std::string>{
                                          "getd 'ID  ' of 'cwin' 1",
                                          "getd 'ID  ' of 'acTa' of 'cwin' 1",
                                          "getd 'acTI' of 'cwin' 1",
                                          "getd 'pnam' of 'acTa' of 'cwin' 1",
                                          "getd 'URL ' of 'acTa' of 'cwin' 1",
                                          "getd 'mode' of 'cwin' 1",
                                      }));
    auto window = browser->windows().front();
    // The active index 2 is the tab at position 1, so its id is taken from there.
    EXPECT_EQ(*front, (BrowserTab{chrome, window.id, std::to_string(window.tabs[1].id), 2, "Plan", "https://plan.example/", true, 1,
                                  false, buero, std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace norvale
