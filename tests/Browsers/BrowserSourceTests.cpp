// What every browser source shares: finding the browser's process, raising one of its windows through
// the accessibility tree, reading a bounds list, the capability values and the failure texts.

#include "Browsers/AppleScriptText.h"
#include "ChromiumTestSupport.h"
#include "SourceTestSupport.h"

namespace norvale {
namespace {

using sim::SimDesktop;
using sourcetest::drainRaises;
using testing_chromium::catalogued;
using testing_chromium::ChromiumScene;

// The list holds left, top, right and bottom, and the frame comes out as origin and size: 10, 20,
// 110, 220 gives the origin (10, 20) and the size 110 - 10 = 100 by 220 - 20 = 200. Entries that
// don't read as integers are dropped before counting, and any count but four yields the empty
// frame.
TEST(FrameFromBounds, TakesExactlyFourIntegerReadings) {
    using V = ScriptValue;
    struct Case {
        const char* name;
        ScriptValue bounds;
        Rect frame;
    };
    const Rect expected{{10, 20}, {100, 200}};
    // The text "x" drops out and leaves four numbers, while the text "10" counts as the number 10.
    // Crossed corners are not swapped: 10 - 110 stays a width of -100. The rectangle reply takes
    // its arguments as top, left, bottom, right, hence 20 before 10.
    const Case cases[] = {
        {"four numbers", V::list({V::number(10), V::number(20), V::number(110), V::number(220)}), expected},
        {"a text in front", V::list({V::text("x"), V::number(10), V::number(20), V::number(110), V::number(220)}), expected},
        {"the first as text", V::list({V::text("10"), V::number(20), V::number(110), V::number(220)}), expected},
        {"three", V::list({V::number(10), V::number(20), V::number(110)}), Rect{}},
        {"five", V::list({V::number(10), V::number(20), V::number(110), V::number(220), V::number(1)}), Rect{}},
        {"corners crossed", V::list({V::number(110), V::number(20), V::number(10), V::number(220)}), Rect{{110, 20}, {-100, 200}}},
        {"no list", V::text("10, 20, 110, 220"), Rect{}},
        {"a rectangle reply", V(AEDesc::rectangle(20, 10, 220, 110)), expected},
    };
    for (const auto& c : cases) EXPECT_EQ(frameFromBounds(c.bounds), c.frame) << c.name;
}

TEST(Capabilities, ChromeAloneNamesWindows) {
    EXPECT_EQ(ChromiumSource::capabilities("com.google.Chrome").rawValue, 0x1F);
    EXPECT_EQ(ChromiumSource::capabilities("com.brave.Browser").rawValue, 0xF);
    // Sharing the start of Chrome's identifier is not enough: the beta gets the smaller set, like
    // Brave.
    EXPECT_EQ(ChromiumSource(catalogued("com.google.Chrome.beta")).capabilities().rawValue, 0xF);
    EXPECT_TRUE(Capabilities{0xF}.contains(Capabilities::closeTab | Capabilities::openPage));
    // 0xB is 0xF without the bit 0x4, so closeTab must need that bit.
    EXPECT_FALSE(Capabilities{0xB}.contains(Capabilities::closeTab));
}

TEST(SourceFailure, ReadsAsTheUserSeesIt) {
    EXPECT_EQ(SourceFailure(ScriptRunner::Failure{-1743, "Not allowed"}).description(), "Not allowed (-1743)");
    EXPECT_EQ(SourceFailure::other("The file couldn't be opened.").description(), "The file couldn't be opened.");
    // A failure that came from no script gives a null pointer here, so callers must test it before
    // reading a number.
    EXPECT_EQ(SourceFailure::other("x").scriptFailure(), nullptr);
}

TEST(AppleScriptLiteral, NoTextCanEndTheLiteral) {
    EXPECT_EQ(appleScriptLiteral("plain"), "\"plain\"");
    EXPECT_EQ(appleScriptLiteral(R"(say "hi")"), R"("say \"hi\"")");
    EXPECT_EQ(appleScriptLiteral(R"(C:\dir\)"), R"("C:\\dir\\")");
    // The backslash has to be doubled as well as the quote. Escaping the quote alone would turn \"
    // into \\", which AppleScript reads as one backslash followed by the end of the literal.
    EXPECT_EQ(appleScriptLiteral(R"(\")"), R"("\\\"")");
}

class SharedOperations : public ChromiumScene {
protected:
    // Each call adds one more process under the same bundle identifier and path, so only the
    // policy and the name tell them apart.
    int start(ActivationPolicy policy, std::string name) {
        SimDesktop::App app;
        app.bundleIdentifier = "com.google.Chrome";
        app.name = std::move(name);
        app.bundlePath = "/Applications/Google Chrome.app";
        app.policy = policy;
        return mac.desktop().addApp(app);
    }

    ChromiumSource source{catalogued("com.google.Chrome")};
};

// The steps walk through the choice: no process gives nothing, an accessory one is taken while it
// is alone, a regular one wins over it, and once that has quit the choice falls back to the
// accessory one.
TEST_F(SharedOperations, TheRunningAppIsTheRegularOneOfTheLiveProcesses) {
    EXPECT_EQ(source.runningApp(), std::nullopt);
    int helper = start(ActivationPolicy::accessory, "Google Chrome Helper");
    EXPECT_EQ(source.runningApp()->pid, helper);
    int browser = start(ActivationPolicy::regular, "Google Chrome");
    EXPECT_EQ(source.runningApp()->pid, browser);
    mac.desktop().quit(browser);
    EXPECT_EQ(source.runningApp()->pid, helper);
}

TEST_F(SharedOperations, RaisingAWindowMakesTheMatchingOneMainAndRaisesIt) {
    int pid = start(ActivationPolicy::regular, "Google Chrome");
    std::uint32_t back = mac.desktop().addWindow({.pid = pid, .frame = Rect{{0, 0}, {800, 600}}, .title = "Inbox - Google Chrome"});
    mac.desktop().addWindow({.pid = pid, .frame = Rect{{50, 50}, {800, 600}}, .title = "News - Google Chrome"});
    mac.desktop().clearCalls();

    // The window is paired by frame and title, and neither has to match exactly: x is 1 instead of
    // 0, and the title lacks the " - Google Chrome" that the desktop shows.
    source.raiseWindow(7, Rect{{1, 0}, {800, 600}}, "Inbox");
    drainRaises(loop);
    AXElement element = mac.desktop().windowElement(back);
    std::vector<SimDesktop::CallKind> kinds;
    for (const auto& call : mac.desktop().calls()) {
        if (call.element == element) kinds.push_back(call.kind);
    }
    // The order counts: the window is made main first and raised after that.
    EXPECT_EQ(kinds, (std::vector<SimDesktop::CallKind>{SimDesktop::CallKind::setAttribute, SimDesktop::CallKind::perform}));
    EXPECT_EQ(mac.desktop().windows(pid).front().number, back);

    // A window the pairing can't find: nothing is touched.
    mac.desktop().clearCalls();
    source.raiseWindow(8, Rect{{2000, 2000}, {10, 10}}, "Elsewhere");
    drainRaises(loop);
    // Other calls may still appear here, as the search for the window can go through the desktop;
    // only the two that change a window are ruled out.
    for (const auto& call : mac.desktop().calls()) {
        EXPECT_NE(call.kind, SimDesktop::CallKind::perform);
        EXPECT_NE(call.kind, SimDesktop::CallKind::setAttribute);
    }
}

TEST_F(SharedOperations, ABrowserThatQuitIsNotRaised) {
    int pid = start(ActivationPolicy::regular, "Google Chrome");
    mac.desktop().addWindow({.pid = pid, .frame = Rect{{0, 0}, {800, 600}}, .title = "Inbox - Google Chrome"});
    mac.desktop().quit(pid);
    mac.desktop().clearCalls();
    source.raiseWindow(7, Rect{{0, 0}, {800, 600}}, "Inbox");
    source.bringForward();
    // Raises are queued, so the queue has to run out first; otherwise the empty call list would
    // prove nothing.
    drainRaises(loop);
    EXPECT_TRUE(mac.desktop().calls().empty());
}

}  // namespace
}  // namespace norvale
