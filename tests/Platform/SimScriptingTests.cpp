/*
 * Drives the simulated Apple event and AppleScript layer the two ways a program can reach another
 * app: by sending a raw event to a process, or by making and executing a script text. Handlers
 * registered for an app give its replies, while behaviour and automation settings decide whether a
 * call is slow, hung, cut off or refused. The fixtures build on one another: the first knows raw
 * events, the next adds a script handler, and the last puts both ways behind one call so that
 * their refusals can be compared.
 */
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimScripting.h"
#include "Platform/Sim/ScriptText.h"
#include "Runtime/TestLoop.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

namespace norvale::sim {
namespace {

SimDesktop::App appNamed(std::string bundleIdentifier, std::string name) {
    SimDesktop::App app;
    app.bundleIdentifier = std::move(bundleIdentifier);
    // The name is copied, not moved, because the bundle path on the next line is built from it
    // too.
    app.name = name;
    app.bundlePath = "/Applications/" + name + ".app";
    return app;
}

class SimScriptingTest : public ::testing::Test {
protected:
    TestLoop loop;
    SimDesktop desktop;
    // Members are initialised in the order they are declared, so desktop has to stand above both
    // scripting and pid, which use it.
    SimScripting scripting{desktop};
    int pid = desktop.addApp(appNamed("com.example.browser", "Example"));

    AppleEvent getEvent() const {
        AppleEvent event;
        event.eventClass = fourCharCode("core");
        event.eventID = fourCharCode("getd");
        event.targetProcess = pid;
        return event;
    }
};

TEST_F(SimScriptingTest, AHandlersReplyComesBackWhole) {
    // An app's own error travels inside the reply. The send still succeeds, so callers have to
    // look at the reply's error number as well as at the result of send.
    scripting.setEventHandler(pid, [](const AppleEvent&) {
        return reply::record({{ae::errorNumber, AEDesc::int32(-1728)}, {ae::errorString, AEDesc::text("Can't get it.")}});
    });
    auto reply = scripting.send(getEvent(), ae::waitReply, 10);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->param(ae::errorNumber)->int32Value(), -1728);
    EXPECT_EQ(reply->param(ae::errorString)->stringValue(), "Can't get it.");
    ASSERT_EQ(scripting.received().size(), 1u);
    EXPECT_EQ(scripting.received()[0].event->eventID, fourCharCode("getd"));
}

TEST_F(SimScriptingTest, AProcessWithoutAScriptingInterfaceDoesNotHandleEvents) {
    auto reply = scripting.send(getEvent(), ae::waitReply, 10);
    ASSERT_TRUE(reply);
    // A running process without a handler gives a reply that carries an error number; the send
    // itself does not fail.
    EXPECT_EQ(reply->param(ae::errorNumber)->int32Value(), ae::eventNotHandled);
}

TEST_F(SimScriptingTest, SendFailuresCarryThePlatformsNumber) {
    struct Case {
        const char* name;
        SimScripting::Behaviour behaviour;
        double timeout;
        int number;
    };
    // The first value of a behaviour is its delay in seconds, set against the time-out: 11 is past
    // 10 and fails, 1.5 is within 2 and passes. The next two mark an app that hangs and one that
    // quits during the call. An expected number of 0 stands for a send that succeeds.
    const Case cases[] = {
        {"slower than the time-out", {11, false, false, 0}, 10, ae::timedOut},
        {"slow within the time-out", {1.5, false, false, 0}, 2, 0},
        {"hung", {0, true, false, 0}, 2, ae::timedOut},
        {"quits mid-call", {0, false, true, 0}, 10, ae::connectionInvalid},
    };
    for (const auto& c : cases) {
        scripting.setEventHandler(pid, [](const AppleEvent&) { return AEDesc::record(); });
        scripting.setBehaviour(pid, c.behaviour);
        auto reply = scripting.send(getEvent(), ae::waitReply, c.timeout);
        if (c.number == 0) {
            EXPECT_TRUE(reply) << c.name;
        } else {
            ASSERT_FALSE(reply) << c.name;
            EXPECT_EQ(reply.error().number, c.number) << c.name;
            EXPECT_FALSE(reply.error().description.empty()) << c.name;
        }
    }
}

TEST_F(SimScriptingTest, AProcessThatQuitIsNotFound) {
    // The process is taken off the desktop, not out of the scripting layer, which must notice that
    // by itself.
    desktop.quit(pid);
    auto reply = scripting.send(getEvent(), ae::waitReply, 10);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().number, ae::processNotFound);
}

TEST_F(SimScriptingTest, AutomationProbeAnswersByState) {
    struct Case {
        int status;
        bool ask;
        int expected;
    };
    // A state that is already settled is returned as it is, even where asking is allowed. Without
    // asking, a state that still needs consent is reported and not resolved.
    const Case cases[] = {
        {ae::noError, false, ae::noError},
        {ae::notPermitted, true, ae::notPermitted},
        {ae::wouldRequireUserConsent, false, ae::wouldRequireUserConsent},
        {-10000, false, -10000},
    };
    for (const auto& c : cases) {
        scripting.setAutomation("com.example.browser", c.status);
        EXPECT_EQ(scripting.permissionToAutomate("com.example.browser", ae::anything, ae::anything, c.ask), c.expected);
    }
    // An app that is not running is answered with processNotFound, whatever the question.
    EXPECT_EQ(scripting.permissionToAutomate("com.example.absent", ae::anything, ae::anything, false), ae::processNotFound);
}

TEST_F(SimScriptingTest, AskingWhileNotAskedShowsThePromptAndKeepsItsAnswer) {
    // The second argument is the state now, the third the answer the prompt will give. The first
    // probe shows the prompt and stores that answer; the second reads it back, so the count stays
    // at 1.
    scripting.setAutomation("com.example.browser", ae::wouldRequireUserConsent, ae::notPermitted);
    EXPECT_EQ(scripting.permissionToAutomate("com.example.browser", ae::anything, ae::anything, true), ae::notPermitted);
    EXPECT_EQ(scripting.permissionToAutomate("com.example.browser", ae::anything, ae::anything, true), ae::notPermitted);
    EXPECT_EQ(scripting.automationPrompts("com.example.browser"), 1);
}

TEST_F(SimScriptingTest, AHangingProbeBlocksItsThreadUntilReleased) {
    scripting.setAutomationHangs("com.example.browser", true);
    // The value 1 is not an answer the probe gives here, so finding it still in place shows that
    // the call has not returned.
    std::atomic<int> answer{1};
    std::thread probe([&] { answer = scripting.permissionToAutomate("com.example.browser", ae::anything, ae::anything, false); });
    while (scripting.hungProbes() == 0) std::this_thread::yield();
    EXPECT_EQ(answer.load(), 1);
    // The probe's thread is blocked inside the call, so the release has to come before the join.
    scripting.releaseHungProbes();
    probe.join();
    EXPECT_EQ(answer.load(), ae::noError);
    EXPECT_EQ(scripting.hungProbes(), 0);
}

class SimAppleScriptTest : public SimScriptingTest {
protected:
    void SetUp() override {
        // The handler gets the text already parsed, and its body holds the lines inside the tell
        // block. Only the single line "return 42" is known; another body makes the app report an
        // error.
        scripting.setScriptHandler("com.example.browser", [](const ScriptText& text) -> std::expected<AEDesc, ScriptError> {
            if (text.body == std::vector<std::string>{"return 42"}) return AEDesc::int32(42);
            return std::unexpected(ScriptError{ae::eventNotHandled, "Example got an error: Can\u2019t continue."});
        });
    }

    std::expected<AEDesc, ScriptError> run(const std::string& source) {
        auto script = scripting.make(source);
        // Making a script can fail and give null. That becomes an empty error here, so callers
        // have a single result to check.
        if (!script) return std::unexpected(ScriptError{});
        return script->execute();
    }
};

TEST_F(SimAppleScriptTest, ATextIsRoutedToTheAppOfItsTellLine) {
    auto result = run("tell application id \"com.example.browser\"\nreturn 42\nend tell");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->int32Value(), 42);
}

TEST_F(SimAppleScriptTest, TextsNoHandlerKnowsFailAsAppleScriptDoes) {
    struct Case {
        std::string source;
        std::int64_t number;
    };
    // Each text fails at a different stage: the first names no app, the second reaches the app but
    // its handler does not know the body, and the third names an app that does not exist.
    const Case cases[] = {
        {"return 42", -2741},
        {"tell application id \"com.example.browser\"\nfrobnicate\nend tell", ae::eventNotHandled},
        {"tell application id \"com.example.nowhere\"\nreturn 42\nend tell", -1728},
    };
    for (const auto& c : cases) {
        auto result = run(c.source);
        ASSERT_FALSE(result) << c.source;
        EXPECT_EQ(result.error().number, c.number) << c.source;
        EXPECT_TRUE(result.error().message) << c.source;
    }
}

TEST_F(SimAppleScriptTest, WithTimeoutIsHonouredAgainstASlowApp) {
    // The app takes 8 seconds, which is longer than the 6 that the script's own block allows.
    scripting.setBehaviour(pid, {8, false, false, 0});
    auto timed = run("with timeout of 6 seconds\ntell application id \"com.example.browser\"\nreturn 42\nend tell\nend timeout");
    ASSERT_FALSE(timed);
    EXPECT_EQ(timed.error().number, ae::timedOut);
    // Without a block AppleScript waits its own two minutes, well past the delay.
    EXPECT_TRUE(run("tell application id \"com.example.browser\"\nreturn 42\nend tell"));
}

// The same call made as a raw event and as a script, to compare how the system treats the two.
class SimAutomationRefusalTest : public SimAppleScriptTest {
protected:
    enum class Path { event, script };

    void SetUp() override {
        SimAppleScriptTest::SetUp();
        // This counts only calls that arrive as events. The script handler set up by the base
        // class does not count, so call() adds one itself when a script succeeds.
        scripting.setEventHandler(pid, [this](const AppleEvent&) {
            ++reached;
            return AEDesc::record();
        });
    }

    // The failure's number and text, or nothing when the call went through.
    std::optional<std::pair<std::int64_t, std::string>> call(Path path) {
        if (path == Path::event) {
            auto reply = scripting.send(getEvent(), ae::waitReply, 10);
            if (reply) return std::nullopt;
            // Both ways return the same pair of types, which lets a test compare them without
            // knowing which one was taken.
            return std::pair{std::int64_t{reply.error().number}, reply.error().description};
        }
        auto result = run("tell application id \"com.example.browser\"\nreturn 42\nend tell");
        if (result) {
            ++reached;
            return std::nullopt;
        }
        // A script error may lack its number or text. They become 0 and an empty text, which do
        // not match the refusals the tests expect.
        return std::pair{result.error().number.value_or(0), result.error().message.value_or("")};
    }

    int reached = 0;
};

TEST_F(SimAutomationRefusalTest, ADeniedTargetNeverSeesTheCall) {
    for (Path path : {Path::event, Path::script}) {
        // Both passes share one fixture, so the count starts afresh for each way.
        reached = 0;
        scripting.setAutomation("com.example.browser", ae::notPermitted);
        // The refusal comes before the app could be slow.
        scripting.setBehaviour(pid, {30, false, false, 0});
        auto failure = call(path);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->first, ae::notPermitted);
        // The message names the app as the user sees it, not by its bundle identifier, and is the
        // same for an event and a script.
        EXPECT_EQ(failure->second, "Not authorized to send Apple events to Example.");
        EXPECT_EQ(reached, 0);
        // A denial is already an answer, so no prompt may appear.
        EXPECT_EQ(scripting.automationPrompts("com.example.browser"), 0);
    }
}

TEST_F(SimAutomationRefusalTest, ATargetNotYetAskedIsAskedOnceAndTheAnswerDecides) {
    struct Case {
        Path path;
        int answer;
    };
    const Case cases[] = {
        {Path::event, ae::noError},
        {Path::event, ae::notPermitted},
        {Path::script, ae::noError},
        {Path::script, ae::notPermitted},
    };
    for (const auto& c : cases) {
        const auto name = fmt::format("{} answered {}", c.path == Path::event ? "event" : "script", c.answer);
        reached = 0;
        // Putting the state back to not yet asked is needed in each case, since the case before
        // has left its answer stored.
        scripting.setAutomation("com.example.browser", ae::wouldRequireUserConsent, c.answer);
        // Prompts are counted over the whole test, so only the difference tells how many this case
        // showed.
        const int promptsBefore = scripting.automationPrompts("com.example.browser");
        auto first = call(c.path);
        // The second call must be decided by the stored answer alone: it adds no prompt and ends
        // as the first did.
        auto second = call(c.path);
        EXPECT_EQ(scripting.automationPrompts("com.example.browser") - promptsBefore, 1) << name;
        EXPECT_EQ(scripting.automation("com.example.browser"), c.answer) << name;
        if (c.answer == ae::noError) {
            EXPECT_FALSE(first) << name;
            EXPECT_FALSE(second) << name;
            // With consent both calls get through, the first one included, so the call that caused
            // the prompt is carried out and not lost.
            EXPECT_EQ(reached, 2) << name;
        } else {
            ASSERT_TRUE(first && second) << name;
            EXPECT_EQ(first->first, ae::notPermitted) << name;
            EXPECT_EQ(second->first, ae::notPermitted) << name;
            EXPECT_EQ(reached, 0) << name;
        }
    }
}

TEST_F(SimAppleScriptTest, AScriptCompilesOnceHoweverOftenItRuns) {
    auto script = scripting.make("tell application id \"com.example.browser\"\nreturn 42\nend tell");
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->execute());
    EXPECT_TRUE(script->execute());
    // Executing twice uses the one compiled script, so both counts stay at 1.
    EXPECT_EQ(scripting.scriptsMade(), 1);
    EXPECT_EQ(scripting.scriptsCompiled(), 1);
    // Once making is told to fail, make returns null before there is anything to execute.
    scripting.setMakingFails(true);
    EXPECT_EQ(scripting.make("return 1"), nullptr);
}

}  // namespace
}  // namespace norvale::sim
