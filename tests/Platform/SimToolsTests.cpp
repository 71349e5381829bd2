#include "SimServicesFixture.h"

#include "Platform/RealTools.h"

#include <atomic>
#include <thread>

namespace norvale::sim {
namespace {

constexpr const char* kDictionary =
    "<?xml version=\"1.0\"?><dictionary><suite name=\"Standard Suite\"><command name=\"close\"/></suite></dictionary>";

SimDesktop::SdefBehaviour answering(double delay = 0, int exitStatus = 0) {
    SimDesktop::SdefBehaviour behaviour;
    behaviour.delay = delay;
    behaviour.exitStatus = exitStatus;
    return behaviour;
}

SimDesktop::SdefBehaviour hanging() {
    SimDesktop::SdefBehaviour behaviour;
    behaviour.hangs = true;
    return behaviour;
}

class SimToolsTest : public SimServicesTest {
protected:
    void addBrowser(SimDesktop::SdefBehaviour behaviour) {
        SimDesktop::Bundle bundle;
        bundle.path = "/Applications/Example Browser.app";
        bundle.info.identifier = "com.example.browser";
        bundle.info.name = "Example Browser";
        bundle.scriptingDictionary = kDictionary;
        bundle.sdef = behaviour;
        desktop.addBundle(bundle);
    }
    std::expected<ToolResult, ToolError> sdef(double timeout) {
        return services->tools().run("/usr/bin/sdef", {"/Applications/Example Browser.app"}, timeout);
    }
};

TEST_F(SimToolsTest, SdefAnswersAsTheBundleBehaves) {
    struct Case {
        const char* name;
        SimDesktop::SdefBehaviour behaviour;
        double timeout;
        std::expected<ToolResult, ToolError::Kind> expected;
    };
    const std::vector<Case> cases{
        {"prompt", answering(), 10, ToolResult{0, kDictionary}},
        {"slow within the time-out", answering(4), 10, ToolResult{0, kDictionary}},
        {"slow beyond the time-out", answering(12), 10, std::unexpected(ToolError::Kind::timedOut)},
        {"slow without a time-out", answering(60), 0, ToolResult{0, kDictionary}},
        {"failing", answering(0, 2), 10, ToolResult{2, ""}},
    };
    for (const Case& c : cases) {
        addBrowser(c.behaviour);
        auto result = sdef(c.timeout);
        if (c.expected) {
            ASSERT_TRUE(result) << c.name;
            EXPECT_EQ(*result, *c.expected) << c.name;
        } else {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(result.error().kind, c.expected.error()) << c.name;
        }
    }
}

TEST_F(SimToolsTest, SdefOfAnUnknownBundleOrOneWithoutADictionaryExitsWithAnError) {
    EXPECT_EQ(services->tools().run("/usr/bin/sdef", {"/Applications/Missing.app"}, 10)->exitStatus, 1);
    SimDesktop::Bundle plain;
    plain.path = "/Applications/Plain.app";
    desktop.addBundle(plain);
    EXPECT_EQ(services->tools().run("/usr/bin/sdef", {"/Applications/Plain.app/"}, 10)->exitStatus, 1);
}

TEST_F(SimToolsTest, AHangingSdefBlocksUntilReleased) {
    addBrowser(hanging());
    std::optional<std::expected<ToolResult, ToolError>> answer;
    std::atomic<bool> answered{false};
    std::thread caller([&] {
        answer = sdef(0);
        answered = true;
    });
    while (services->tools().hungCalls() == 0) std::this_thread::yield();
    EXPECT_FALSE(answered);
    services->tools().releaseHung();
    caller.join();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->standardOutput, kDictionary);
}

TEST_F(SimToolsTest, AHangingSdefEndsAtTheCallersTimeOut) {
    addBrowser(hanging());
    auto result = sdef(0.05);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ToolError::Kind::timedOut);
    EXPECT_EQ(services->tools().hungCalls(), 0);
}

TEST_F(SimToolsTest, OpenLaunchesTheAppWithItsArgumentsAndKeepsTheArgv) {
    addBrowser(answering());
    std::vector<std::string> argv{"-na", "/Applications/Example Browser.app", "--args", "--profile-directory=Profile 1",
                                  "--new-window"};
    ASSERT_TRUE(services->tools().launch("/usr/bin/open", argv));

    auto running = desktop.apps();
    EXPECT_EQ(std::count_if(running.begin(), running.end(),
                            [](const auto& app) { return app.bundleIdentifier == "com.example.browser"; }),
              1);
    auto calls = desktop.calls();
    auto opened = std::find_if(calls.begin(), calls.end(),
                               [](const auto& call) { return call.kind == SimDesktop::CallKind::openApplication; });
    ASSERT_NE(opened, calls.end());
    EXPECT_EQ(opened->arguments, (std::vector<std::string>{"--profile-directory=Profile 1", "--new-window"}));
    EXPECT_EQ(services->tools().runs().back(), (SimTools::Run{"/usr/bin/open", argv}));
}

TEST_F(SimToolsTest, OpenOfAnUnknownAppOrFlagFails) {
    EXPECT_EQ(services->tools().run("/usr/bin/open", {"-na", "/Applications/Missing.app"}, 10)->exitStatus, 1);
    EXPECT_EQ(services->tools().run("/usr/bin/open", {"-z"}, 10)->exitStatus, 1);
    EXPECT_EQ(services->tools().run("/usr/bin/open", {}, 10)->exitStatus, 1);
}

TEST_F(SimToolsTest, AToolTheSimulationDoesNotKnowFailsToLaunch) {
    auto result = services->tools().run("/usr/bin/osascript", {"-e", "beep"}, 10);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ToolError::Kind::launchFailed);
}

TEST(SimToolsFallback, ToolsTheSimulationDoesNotKnowRunForRealWhenAFallbackIsGiven) {
    TestLoop loop;
    SimDesktop desktop;
    RealTools real;
    SimTools tools(desktop, &real);
    auto printed = tools.run("/bin/echo", {"-n", "a b; $(c)"}, 5);
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, (ToolResult{0, "a b; $(c)"}));
    auto missing = tools.run("/no/such/tool", {}, 5);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ToolError::Kind::launchFailed);
}

}  // namespace
}  // namespace norvale::sim
