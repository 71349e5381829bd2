/*
 * Loads JSON scenes into a simulated Mac and checks the result through the same platform
 * interfaces the program uses, as well as on disk under the test's home folder. Bad scenes must be
 * refused with a message that begins with the place of the mistake. Loading must also leave files
 * the home already holds alone. The built-in default scene is held against its file, and the
 * base64 decoder that scene files can rely on is checked by itself.
 */
#include "DesktopFixture.h"

#include "Platform/Accessibility.h"
#include "Platform/Defaults.h"
#include "Platform/Multitouch.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Screens.h"
#include "Platform/Workspace.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace norvale::sim {
namespace {

class SimSceneTest : public DesktopFixture {};

TEST_F(SimSceneTest, SceneFromJsonSetsUpScreensAppsWindowsPermissionsAndFiles) {
    // Several entries leave something out or seem to disagree on purpose: the second screen has no
    // visibleFrame, Maps is hidden and yet frontmost, and Pages is installed without running. The
    // checks below settle what each of these leads to.
    load(R"({
      "screens": [{"frame": [0, 0, 1440, 900], "visibleFrame": [0, 0, 1440, 875], "scale": 2},
                  {"frame": [1440, 0, 1920, 1080]}],
      "pointer": [10, 20], "reduceMotion": true, "appearance": "dark",
      "permissions": {"accessibility": false},
      "apps": [
        {"name": "Mail", "bundleIdentifier": "com.apple.mail", "pid": 610,
         "windows": [{"number": 70, "title": "Inbox", "frame": [0, 25, 900, 700]}]},
        {"name": "Maps", "bundleIdentifier": "com.apple.Maps", "hidden": true,
         "windows": [{"number": 71, "title": "Lisbon"}]},
        {"name": "Pages", "bundleIdentifier": "com.apple.iWork.Pages", "path": "/Applications/Pages.app", "running": false}
      ],
      "frontmost": "com.apple.Maps",
      "files": [{"path": "Library/Application Support/Norvale/pins.json", "text": "[]"},
                {"path": "Library/Preferences/blob.bin", "base64": "AAEC/w=="}],
      "browsers": [{"family": "windows", "bundleIdentifier": "com.example.Viewer", "name": "Viewer"}]
    })");

    auto screens = platform::screens().screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].visibleFrame, (Rect{{0, 0}, {1440, 875}}));
    // A screen without a visibleFrame uses its whole frame.
    EXPECT_EQ(screens[1].visibleFrame, screens[1].frame);
    EXPECT_EQ(platform::screens().pointerLocation(), (Point{10, 20}));
    EXPECT_TRUE(platform::screens().reduceMotion());
    EXPECT_FALSE(platform::accessibility().isProcessTrusted());

    auto front = platform::workspace().frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->localizedName, "Maps");
    EXPECT_FALSE(front->hidden) << "bringing an app forward shows it";
    // Window 70 comes first in the scene, but making Maps frontmost puts its window 71 ahead of
    // it.
    EXPECT_EQ(desktop().windows().front().number, 71u);
    EXPECT_EQ(platform::workspace().runningApplication(610)->bundleIdentifier, "com.apple.mail");
    // An app with "running" set to false has no process, but its bundle can still be found at its
    // path.
    EXPECT_TRUE(platform::workspace().runningApplications("com.apple.iWork.Pages").empty());
    EXPECT_TRUE(platform::workspace().bundle("/Applications/Pages.app").has_value());

    std::ifstream pins(home / "Library/Application Support/Norvale/pins.json");
    std::stringstream text;
    text << pins.rdbuf();
    EXPECT_EQ(text.str(), "[]");
    std::ifstream blob(home / "Library/Preferences/blob.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(blob)), std::istreambuf_iterator<char>());
    // AAEC/w== decodes to the bytes 00 01 02 ff. The length is given because the literal begins
    // with a zero byte, where a plain C string would end. The file is opened in binary mode for
    // the same reason: the bytes must come back unchanged.
    EXPECT_EQ(bytes, std::string("\x00\x01\x02\xff", 4));
    EXPECT_TRUE(desktop().journal().empty()) << "setting up is not something the program caused";
    // The loaded scene keeps its "browsers" part, so other code can still read it from there.
    EXPECT_TRUE(mac.scene().contains("browsers"));
}

TEST_F(SimSceneTest, BadScenesAreRefusedWithWhereTheyWentWrong) {
    struct Case {
        const char* scene;
        const char* message;
    };
    // Messages are compared whole, so the wording and the path to the value are both fixed here.
    // List positions count from 0, as in "apps[0].windows[0].tabs.selected", where tab 4 is chosen
    // from a list that holds one title. A frame fails in two ways: three numbers have the wrong
    // shape, while 1e300 has the right shape but is out of range.
    std::vector<Case> cases{
        {"{", "scene: not valid JSON"},
        {"[]", "scene: expected an object"},
        {R"({"screens": [{"frame": [0, 0, 10]}]})", "screens[0].frame: expected [x, y, width, height]"},
        {R"({"screens": [{"frame": [0, 0, 1e300, 900]}]})", "screens[0].frame: out of range"},
        {R"({"screens": [{"frame": [0, 0, 1440, 900], "visibleFrame": [-1e9, 0, 1440, 875]}]})",
         "screens[0].visibleFrame: out of range"},
        {R"({"apps": [{"bundleIdentifier": "com.example.nameless"}]})", "apps[0]: needs a name or a path"},
        {R"({"apps": [{"name": 3}]})", "apps[0].name: expected text"},
        {R"({"apps": [{"name": "A", "policy": "sometimes"}]})", "apps[0].policy: expected regular, accessory or prohibited"},
        {R"({"apps": [{"name": "A", "windows": [{"tabs": {"titles": ["x"], "selected": 4}}]}]})",
         "apps[0].windows[0].tabs.selected: no such tab"},
        {R"({"frontmost": "com.example.None"})", "scene.frontmost: names no running app"},
        {R"({"files": [{"path": "../outside.txt", "text": "x"}]})", "files[0].path: must be a relative path inside the home folder"},
        {R"({"files": [{"path": "/etc/passwd", "text": "x"}]})", "files[0].path: must be a relative path inside the home folder"},
        {R"({"files": [{"path": "a.bin", "base64": "@@@"}]})", "files[0].base64: not valid base64"},
        {R"({"browsers": {}})", "browsers: expected a list"},
        {R"({"browsers": [{"name": "Brave"}]})", "browsers[0]: expected an object with a \"family\""},
        {R"({"browsers": [{"family": "gecko"}]})", "browsers[0]: unknown family \"gecko\""},
    };
    // All cases go to the same simulated Mac, so a refused scene must not keep the next one from
    // being judged by its own mistake.
    for (const auto& c : cases) {
        auto loaded = mac.loadSceneText(c.scene);
        ASSERT_FALSE(loaded) << c.scene;
        EXPECT_EQ(loaded.error().message, c.message) << c.scene;
    }
    // The refusal must come before anything is written: "../outside.txt" would have landed beside
    // the home folder.
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "outside.txt"));
}

TEST_F(SimSceneTest, TheServicesPartsAllowCaptureSetOtherAppsPreferencesAndConnectTrackpads) {
    EXPECT_FALSE(platform::screenCapture().preflight()) << "capture is not allowed unless the scene says so";
    // Having no list and having an empty list are different answers. The list must exist here even
    // though it has no devices in it.
    ASSERT_TRUE(platform::multitouch().createDeviceList());
    EXPECT_TRUE(platform::multitouch().createDeviceList()->empty()) << "no trackpad unless the scene connects one";
    load(R"({
      "permissions": {"accessibility": true, "screenRecording": true},
      "preferences": {"com.apple.AppleMultitouchTrackpad": {"TrackpadThreeFingerHorizSwipeGesture": 0,
                                                            "TrackpadThreeFingerDrag": false, "Name": "built-in"}},
      "trackpads": 2
    })");
    EXPECT_TRUE(platform::screenCapture().preflight());
    // Settings are read back through the defaults of another app's domain, by type: a number, a
    // truth value and a text.
    auto domain = platform::defaults().domain("com.apple.AppleMultitouchTrackpad");
    ASSERT_TRUE(domain);
    EXPECT_EQ((*domain)->integer("TrackpadThreeFingerHorizSwipeGesture"), 0);
    EXPECT_EQ((*domain)->boolean("TrackpadThreeFingerDrag"), false);
    EXPECT_EQ((*domain)->text("Name"), "built-in");
    EXPECT_EQ(platform::multitouch().createDeviceList()->size(), 2u);

    struct Case {
        const char* scene;
        const char* message;
    };
    // The trackpad count must be a number from 0 to 4, so 9 is refused for its size and true for
    // its type, not taken as 1. A setting may be a plain value but not a list, and its message
    // names both the domain and the key.
    const std::vector<Case> cases{
        {R"({"permissions": {"screenRecording": "yes"}})", "scene.permissions.screenRecording: expected true or false"},
        {R"({"preferences": []})", "scene.preferences: expected an object of domains"},
        {R"({"preferences": {"com.example": 1}})", "preferences.com.example: expected an object of settings"},
        {R"({"preferences": {"com.example": {"list": [1]}}})", "preferences.com.example.list: expected true, false, a number or a text"},
        {R"({"trackpads": 9})", "scene.trackpads: expected a count from 0 to 4"},
        {R"({"trackpads": true})", "scene.trackpads: expected a count from 0 to 4"},
    };
    for (const auto& c : cases) {
        auto loaded = mac.loadSceneText(c.scene);
        ASSERT_FALSE(loaded) << c.scene;
        EXPECT_EQ(loaded.error().message, c.message) << c.scene;
    }
}

TEST_F(SimSceneTest, AFileTheHomeAlreadyHoldsIsLeftAsItIs) {
    const auto kept = home / "Library/Application Support/Norvale/saved-windows.json";
    std::filesystem::create_directories(kept.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the scene is loaded.
    std::ofstream(kept) << "[\"kept\"]";
    // One of the two files exists already and one does not. The first must keep its "kept" text
    // rather than become "[]", and meeting it must not stop the second from being written.
    load(R"({"files": [{"path": "Library/Application Support/Norvale/saved-windows.json", "text": "[]"},
                       {"path": "Library/Application Support/Norvale/new.json", "text": "{}"}]})");
    std::ifstream saved(kept);
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str(), "[\"kept\"]");
    EXPECT_TRUE(std::filesystem::exists(home / "Library/Application Support/Norvale/new.json"));
}

TEST_F(SimSceneTest, AnAppWithAPathAndNoNameIsPlacedAtItsPath) {
    // A path is enough where the name is left out; an app with neither is refused, as the list of
    // bad scenes shows.
    load(R"({"apps": [{"path": "/Applications/Utilities/Console.app", "bundleIdentifier": "com.example.console"}]})");
    auto running = platform::workspace().runningApplications();
    auto console = std::ranges::find(running, std::string("com.example.console"), &RunningApplication::bundleIdentifier);
    ASSERT_NE(console, running.end());
    EXPECT_EQ(console->bundlePath, "/Applications/Utilities/Console.app");
}

TEST_F(SimSceneTest, BuiltInDefaultSceneLoadsAndMatchesTheSceneFile) {
    ASSERT_TRUE(mac.loadDefaultScene());
    EXPECT_EQ(platform::workspace().frontmostApplication()->bundleIdentifier, "com.apple.TextEdit");
    EXPECT_GE(desktop().windows().size(), 5u);

    // The default scene exists twice, as text in the program and as scenes/default.json, and a
    // change to one must be made in the other. Both are parsed before they are compared, so
    // spacing does not matter.
    auto file = SimScene::read(std::filesystem::path(NORVALE_SOURCE_DIR) / "scenes" / "default.json");
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(*file, *SimScene::parse(SimScene::defaultSceneText()));
}

TEST_F(SimSceneTest, SceneFileThatIsMissingIsAFailureNotACrash) {
    // This mac hides the fixture's member of the same name. It is built from the file directly, so
    // a failure comes back as an error value instead of an object that is half set up.
    auto mac = SimMac::fromSceneFile(home / "no-such-scene.json", home / "other-home");
    ASSERT_FALSE(mac);
    EXPECT_NE(mac.error().message.find("cannot be read"), std::string::npos);
}

// Four characters carry three bytes and padding stands for the missing ones: "TQ==" holds the six
// bits 010011 and then 010000, whose first eight make 01001101, the letter M. Spaces and line ends
// are skipped. A single character is refused because six bits cannot fill a byte, and so are a
// letter after the padding, a third padding sign and a character outside the alphabet.
TEST(SimSceneBase64, DecodesPaddedTextAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    std::vector<Case> cases{
        {"", std::string()},          {"TWFu", std::string("Man")},  {"TWE=", std::string("Ma")},
        {"TQ==", std::string("M")},   {"TW Fu\n", std::string("Man")}, {"TQ=a", std::nullopt},
        {"T", std::nullopt},          {"TQ===", std::nullopt},       {"T!==", std::nullopt},
    };
    for (const auto& c : cases) {
        auto decoded = SimScene::decodeBase64(c.text);
        // No expected bytes means the text must be refused. That differs from the empty text,
        // which decodes successfully to no bytes.
        if (!c.bytes) {
            EXPECT_FALSE(decoded) << c.text;
            continue;
        }
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes) << c.text;
    }
}

}  // namespace
}  // namespace norvale::sim
