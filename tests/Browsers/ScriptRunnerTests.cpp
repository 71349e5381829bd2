/*
 * Runs ScriptRunner against a simulated desktop, scripting system and Chromium browser. get and
 * set are checked through the Apple events that the simulation receives and answers, run through
 * script texts given to a handler. The calls are coroutines, so each test drives them with the
 * loop, mostly through await. Most tests measure delays on the loop's own clock, while the last
 * one uses real threads and real delays to see which calls overlap.
 */
#include "Browsers/ScriptRunner.h"
#include "Platform/Sim/ScriptText.h"
#include "Platform/Sim/SimChromium.h"
#include "Runtime/TestLoop.h"
#include "SourceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace norvale {
namespace {

sim::SimDesktop::App appNamed(std::string bundleIdentifier, std::string name) {
    sim::SimDesktop::App app;
    app.bundleIdentifier = std::move(bundleIdentifier);
    // Copied, not moved, because the bundle path below is still built from name.
    app.name = name;
    app.bundlePath = "/Applications/" + name + ".app";
    return app;
}

using sim::SimChromium;
using Tab = SimChromium::Tab;

using sourcetest::await;

class ScriptRunnerTest : public ::testing::Test {
protected:
    // The platform's entries are filled from the simulation before it is installed for the code
    // under test. TearDown uninstalls it while the fixture, which owns it, is still alive.
    void SetUp() override {
        scripting.fill(platform);
        Platform::install(&platform);
    }
    void TearDown() override { Platform::install(nullptr); }

    // Members are built in this order: scripting takes desktop, chrome takes both, and windowID
    // comes from a call on chrome. Moving one above something it uses would hand it an object not
    // yet constructed.
    TestLoop loop;
    sim::SimDesktop desktop;
    sim::SimScripting scripting{desktop};
    Platform platform;
    ScriptRunner runner;
    SimChromium chrome{desktop, scripting, {"com.google.Chrome", "Google Chrome", "Google Chrome", ""}};
    // The final 1 makes Inbox the active tab at the start; tabs count from 1.
    int windowID = chrome.addWindow({0, 0, Rect{{0, 0}, {800, 600}}, "", "", false,
                                     {Tab{0, "Inbox", "https://mail.example.com/", false}, Tab{0, "News", "https://news.example.com/", false}}, 1});

    static Specifier window(int id) { return Specifier::id("cwin", std::to_string(id), Specifier::app()); }
    static Specifier windows() { return Specifier::every("cwin", Specifier::app()); }
};

TEST(ScriptRunnerFailure, ReadsAsMessageAndNumber) {
    EXPECT_EQ((ScriptRunner::Failure{-1, "Couldn't make the script"}).description(), "Couldn't make the script (-1)");
    EXPECT_EQ((ScriptRunner::Failure{-1743, "Not allowed"}).description(), "Not allowed (-1743)");
}

TEST_F(ScriptRunnerTest, ListsAndSelectsATabWithRawEvents) {
    // Asking for a property of every window gives a list with one item per window, here just one.
    auto ids = await(loop, runner.get(Specifier::property("ID  ", windows()), chrome.pid()));
    ASSERT_TRUE(ids);
    EXPECT_EQ((*ids)[0].integer(), windowID);
    // Two nested "every" steps give a list of lists, windows outside and tabs inside, so [0][1] is
    // the second tab of the first window.
    auto titles = await(loop, runner.get(Specifier::property("pnam", Specifier::every("CrTb", windows())), chrome.pid()));
    ASSERT_TRUE(titles);
    EXPECT_EQ((*titles)[0][1].string(), "News");

    ASSERT_TRUE(await(loop, runner.set(Specifier::property("acTI", window(windowID)), 2, chrome.pid())));
    EXPECT_EQ(chrome.window(windowID)->activeTab, 2);
    // The desktop window's title follows the active tab, so the change is seen outside the
    // browser's own record too.
    EXPECT_EQ(desktop.window(chrome.window(windowID)->number)->title, "News - Google Chrome");

    // The set above was the latest call, so its event is the last one received. It is copied here
    // so that its fields can be checked one by one.
    const AppleEvent sent = *scripting.received().back().event;
    ASSERT_NE(sent.parameters.param(ae::data), nullptr);
    EXPECT_EQ(sent.eventClass, fourCharCode("core"));
    EXPECT_EQ(sent.eventID, fourCharCode("setd"));
    EXPECT_EQ(sent.returnID, -1);
    EXPECT_EQ(sent.transactionID, 0);
    EXPECT_EQ(*sent.parameters.param(ae::data), AEDesc::int32(2));
}

// Feeds replies straight to the runner to fix how they are read: an error number of 0 is no error,
// a reply without a direct object is a missing value, and an error without text gets a standard
// message. Error numbers arrive as 16-bit and as 32-bit integers, and both must be read.
TEST_F(ScriptRunnerTest, RepliesAndSendFailuresBecomeFailures) {
    int other = desktop.addApp(appNamed("com.example.other", "Other"));
    struct Case {
        const char* name;
        AEDesc reply;
        ScriptRunner::Result<ScriptValue> expected;
    };
    const Case cases[] = {
        {"errn 0 is a success", reply::record({{ae::errorNumber, AEDesc::int32(0)}, {ae::directObject, AEDesc::text("ok")}}),
         ScriptValue::text("ok")},
        {"no direct object", AEDesc::record(), ScriptValue::missing()},
        {"errn without errs", reply::record({{ae::errorNumber, AEDesc::int32(-1728)}}),
         std::unexpected(ScriptRunner::Failure{-1728, "Apple event error"})},
        {"errn with errs", reply::record({{ae::errorNumber, AEDesc::int16(-10003)}, {ae::errorString, AEDesc::text("Can't set it.")}}),
         std::unexpected(ScriptRunner::Failure{-10003, "Can't set it."})},
    };
    for (const auto& c : cases) {
        // Each pass replaces the handler of the pass before. It captures c by reference, which
        // holds because await finishes the call within the same pass.
        scripting.setEventHandler(other, [&](const AppleEvent&) { return c.reply; });
        EXPECT_EQ(await(loop, runner.get(Specifier::app(), other)), c.expected) << c.name;
    }

    // The handler from the last case is still in place, so the change from its error to a time-out
    // comes from this setting alone.
    scripting.setBehaviour(other, {11, false, false, 0});
    auto late = await(loop, runner.get(Specifier::app(), other));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().number, ae::timedOut);

    // The pid now belongs to no running app, so the failure comes from sending and not from a
    // reply. Its message must still not be empty.
    desktop.quit(other);
    auto gone = await(loop, runner.get(Specifier::app(), other));
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().number, ae::processNotFound);
    EXPECT_FALSE(gone.error().message.empty());
}

// The same 5-second delay is met twice: the ordinary call waits it out and succeeds, and the
// raising call fails after exactly 2. The exact comparisons work because await moves the loop's
// clock instead of really waiting.
TEST_F(ScriptRunnerTest, RaisingGivesUpAfterTwoSecondsInsteadOfTen) {
    chrome.setDelay(5);
    double start = loop.uptime();
    EXPECT_TRUE(await(loop, runner.get(Specifier::property("ID  ", windows()), chrome.pid())));
    EXPECT_DOUBLE_EQ(loop.uptime() - start, 5);
    start = loop.uptime();
    auto raising = await(loop, runner.get(Specifier::property("ID  ", windows()), chrome.pid(), {.raising = true}));
    ASSERT_FALSE(raising);
    EXPECT_EQ(raising.error().number, ae::timedOut);
    EXPECT_DOUBLE_EQ(loop.uptime() - start, 2);
}

TEST_F(ScriptRunnerTest, ADataValueBeyond32BitsIsRefusedNotCut) {
    // The low 32 bits of this number are 2, a tab that exists. Had the value been cut to 32 bits,
    // News would have been selected, so the active tab staying at 1 shows that it was not.
    auto result = await(loop, runner.set(Specifier::property("acTI", window(windowID)), (1LL << 32) + 2, chrome.pid()));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().number, -1);
    EXPECT_EQ(chrome.window(windowID)->activeTab, 1);
}

class ScriptRunnerScriptTest : public ScriptRunnerTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so the platform is installed before the scripted app is
        // added to it.
        ScriptRunnerTest::SetUp();
        // The body is compared as a whole list of lines, so any other text, or an extra line, ends
        // in the -1708 error.
        scripting.setScriptHandler("com.example.scripted", [](const sim::ScriptText& text) -> std::expected<AEDesc, ScriptError> {
            if (text.body == std::vector<std::string>{"get names"}) return reply::textList({"a", "b"});
            // Carries no number or message of its own; the runner is expected to fill in -1 and
            // "AppleScript error".
            if (text.body == std::vector<std::string>{"fail quietly"}) return std::unexpected(ScriptError{});
            return std::unexpected(ScriptError{-1708, "Scripted got an error: Can\u2019t continue."});
        });
        desktop.addApp(appNamed("com.example.scripted", "Scripted"));
    }
    // The bundle identifier in the text is the one the handler was registered under, and the body
    // sits on lines of its own between tell and end tell.
    static std::string tell(const std::string& body) { return "tell application id \"com.example.scripted\"\n" + body + "\nend tell"; }
};

TEST_F(ScriptRunnerScriptTest, RunsTextsAndReadsTheirErrors) {
    struct Case {
        const char* name;
        std::string source;
        ScriptRunner::Result<ScriptValue> expected;
    };
    const Case cases[] = {
        {"result", tell("get names"), ScriptValue::list({ScriptValue::text("a"), ScriptValue::text("b")})},
        {"script error", tell("frobnicate"), std::unexpected(ScriptRunner::Failure{-1708, "Scripted got an error: Can\u2019t continue."})},
        {"error without details", tell("fail quietly"), std::unexpected(ScriptRunner::Failure{-1, "AppleScript error"})},
    };
    for (const auto& c : cases) EXPECT_EQ(await(loop, runner.run(c.source, false)), c.expected) << c.name;

    // The cases above ran with false, so no script was kept for this text. Running it with true
    // therefore has to make one, which now fails.
    scripting.setMakingFails(true);
    EXPECT_EQ(await(loop, runner.run(tell("get names"), true)),
              (ScriptRunner::Result<ScriptValue>(std::unexpected(ScriptRunner::Failure{-1, "Couldn't make the script"}))));
}

// The counts add up over the test: three kept runs make 1 script, three unkept runs make 3 more
// although the same text is already kept, which gives 4, and two kept runs of a new failing text
// make 1, which gives 5.
TEST_F(ScriptRunnerScriptTest, AKeptTextMakesOneScriptAndAnUnkeptTextOnePerRun) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(await(loop, runner.run(tell("get names"), true)));
    EXPECT_EQ(scripting.scriptsMade(), 1);
    EXPECT_EQ(scripting.scriptsCompiled(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(await(loop, runner.run(tell("get names"), false)));
    EXPECT_EQ(scripting.scriptsMade(), 4);
    // A kept script stays kept when running it fails.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(await(loop, runner.run(tell("frobnicate"), true)));
    EXPECT_EQ(scripting.scriptsMade(), 5);
}

TEST_F(ScriptRunnerTest, ListingsOfTwoBrowsersNeverOverlapAndARaiseIsNotHeldUp) {
    // Real threads and real delays: whether calls overlap shows only where they could.
    loop.runBackgroundOnThreads();
    SimChromium brave{desktop, scripting, {"com.brave.Browser", "Brave Browser", "Brave", ""}};
    brave.addWindow({0, 0, Rect{{0, 0}, {800, 600}}, "", "", false, {Tab{0, "A", "https://a/", false}}, 1});
    SimChromium edge{desktop, scripting, {"com.microsoft.edgemac", "Microsoft Edge", "Microsoft Edge", ""}};
    int edgeWindow = edge.addWindow({0, 0, Rect{{0, 0}, {800, 600}}, "", "", false, {Tab{0, "E", "https://e/", false}}, 1});
    // Only the two browsers that are listed are slowed down. Edge answers without this delay, so
    // its raise can finish while a listing is still under way.
    chrome.setRealDelay(0.2);
    brave.setRealDelay(0.2);
    // One runner per browser, so if the listings take turns, that order must hold across runners
    // and not just within one.
    ScriptRunner chromeRunner, braveRunner, edgeRunner;

    std::optional<ScriptRunner::Result<ScriptValue>> chromeListing, braveListing;
    std::optional<ScriptRunner::Result<void>> raised;
    // Stores a task's result where the test can look at it after the loop has run. The task is
    // moved into the coroutine, but out is a reference, so the optionals must outlive the run of
    // the loop below.
    auto keep = [](auto task, auto& out) -> Task<void> { out.emplace(co_await std::move(task)); };
    scripting.clearReceived();
    spawn(keep(chromeRunner.get(Specifier::property("ID  ", windows()), chrome.pid()), chromeListing));
    spawn(keep(braveRunner.get(Specifier::property("ID  ", windows()), brave.pid()), braveListing));
    spawn(keep(edgeRunner.set(Specifier::property("pidx", window(edgeWindow)), 1, edge.pid(), {.raising = true}), raised));
    ASSERT_TRUE(loop.runUntilIdle());
    // The first half checks that the call finished, the second that it succeeded.
    ASSERT_TRUE(chromeListing && *chromeListing);
    ASSERT_TRUE(braveListing && *braveListing);
    ASSERT_TRUE(raised && *raised);

    auto calls = scripting.received();
    // Gives the first recorded call for a pid. The result of the search is dereferenced at once,
    // so every pid asked for must have a call on record.
    auto of = [&](int pid) { return *std::find_if(calls.begin(), calls.end(), [&](const auto& call) { return call.pid == pid; }); };
    auto first = of(chrome.pid()), second = of(brave.pid()), raise = of(edge.pid());
    // Either listing may go first, so they are put in order of their start before being compared.
    if (second.startedAt < first.startedAt) std::swap(first, second);
    EXPECT_LE(first.endedAt, second.startedAt);
    // Compared with the end of the earlier listing, not the later one: if that listing runs from 0
    // to 0.2 seconds, the raise must be done before 0.2, which it could not be if it had waited
    // its turn.
    EXPECT_LT(raise.endedAt, first.endedAt);
}

}  // namespace
}  // namespace norvale
