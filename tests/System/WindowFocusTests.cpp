/*
 * Raises windows and asks about windows on a simulated desktop, then checks both the answers and
 * the calls the desktop recorded. A test adds apps and windows, often clears the call log so that
 * setup leaves no trace in it, and starts `focus` as a task on the fixture's loop. Nothing can be
 * expected of a raise until `runUntilIdle` has returned, because its work waits on a queue behind
 * earlier raises. The log is then turned into text lines and compared as a whole, so a missing,
 * extra or misplaced request fails. The queries for the focused and the live windows are plain
 * calls that return their answer directly.
 */
#include "System/WindowFocus.h"

#include "Platform/DesktopFixture.h"
#include "Runtime/Hold.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using sim::SimDesktop;
using CallKind = SimDesktop::CallKind;

class WindowFocusTest : public sim::DesktopFixture {
protected:
    // Refers to the desktop inside the base fixture's `mac`. Base classes are built before
    // members, so the reference is valid by the time the helpers use it.
    SimDesktop& desktop = mac.desktop();

    // The bundle identifier is derived from the name: "Mail" becomes "com.example.Mail". Give apps
    // in one test different names, or they share an identifier. The returned number is the pid the
    // other helpers take.
    int addApp(const std::string& name) {
        SimDesktop::App app;
        app.bundleIdentifier = "com.example." + name;
        app.name = name;
        return desktop.addApp(app);
    }

    // `shape` runs last, on the filled-in window and before the desktop receives it, so it can
    // override any default set here. It is tested first because calling an empty `std::function`
    // throws.
    std::uint32_t addWindow(int pid, const std::string& title, bool minimized = false,
                            const std::function<void(SimDesktop::Window&)>& shape = {}) {
        SimDesktop::Window window;
        window.pid = pid;
        // Every window made here gets this same frame unless `shape` changes it, so tests must
        // tell windows apart by number, element or title.
        window.frame = Rect{{100, 100}, {800, 600}};
        window.title = title;
        window.minimized = minimized;
        if (shape) shape(window);
        return desktop.addWindow(window);
    }

    // Spawns the raise and runs the loop until nothing is left to do, so on return the log and
    // window states can be checked. The function must return void because it uses `ASSERT_TRUE`.
    void focus(int pid, std::optional<std::uint32_t> windowID, std::optional<AXElement> element) {
        spawn(WindowFocus::focus(pid, windowID, element));
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // own checks.
        ASSERT_TRUE(loop.runUntilIdle());
    }

    // Names the element a request was aimed at. The application case is settled first, by the
    // element itself; a window is found by comparing with the element of each window on the
    // desktop. A request aimed at anything else still gets a line, so it shows up as a mismatch in
    // the comparison.
    std::string target(AXElement element) const {
        if (element.isApplication()) return fmt::format("app {}", element.pid);
        for (const auto& window : desktop.windows()) {
            if (desktop.windowElement(window.number) == element) return fmt::format("window {}", window.number);
        }
        return "another element";
    }

    // The requests the program made of the desktop, one readable line each.
    std::vector<std::string> requests() const {
        // Every recorded call gives exactly one line, in the order recorded. Kinds without a case
        // of their own become "other", so an unexpected call breaks the comparison and can't slip
        // through unseen.
        std::vector<std::string> lines;
        for (const auto& call : desktop.calls()) {
            switch (call.kind) {
            case CallKind::setFrontProcess:
                // The options are recorded as a double, but hexadecimal formatting needs an
                // integer, hence the cast: 512.0 is printed as 0x200.
                lines.push_back(fmt::format("front process {} window {} options {:#x}", call.pid, call.window,
                                            unsigned(std::get<double>(call.value))));
                break;
            case CallKind::setAttribute:
                // Expects a Boolean value, printed as "true" or "false". `std::get` throws for any
                // other type, so a non-Boolean write would fail the test here.
                lines.push_back(fmt::format("set {} {} on {}", call.name, std::get<bool>(call.value), target(call.element)));
                break;
            case CallKind::perform: lines.push_back(fmt::format("{} {}", call.name, target(call.element))); break;
            case CallKind::yieldActivation: lines.push_back(fmt::format("yield activation to {}", call.pid)); break;
            case CallKind::activate: lines.push_back(fmt::format("activate {}", call.pid)); break;
            default: lines.push_back("other"); break;
            }
        }
        return lines;
    }
};

// One way of calling `focus` with the requests it must lead to. The two `gives` flags decide which
// optional arguments are passed; they vary independently of the window's minimized state.
struct FocusCase {
    const char* name;
    bool minimized;
    bool givesWindowNumber;
    bool givesElement;
    // The private system call to take away before the raise; empty leaves them all present.
    std::optional<SimDesktop::PrivateCall> missing;
    // With "{app}" and "{window}" for the pid and the window number.
    std::vector<std::string> expected;
};

// Adds the parameter through `WithParamInterface` because the fixture already brings in
// `testing::Test`; `TestWithParam` would bring in a second copy of that base.
class WindowFocusArranging : public WindowFocusTest, public testing::WithParamInterface<FocusCase> {};

// Starts from the hardest position: the app is behind another one and the wanted window is not its
// newest. The end state is checked besides the requests, so a row also shows that the app comes
// forward when a step had to be skipped.
TEST_P(WindowFocusArranging, MakesTheCallsInOrder) {
    const FocusCase& test = GetParam();
    int mail = addApp("Mail");
    std::uint32_t inbox = addWindow(mail, "Inbox", test.minimized);
    // Added after "Inbox" so that "Inbox" is not already the app's focused window.
    addWindow(mail, "Drafts");
    addApp("Notes");  // in front now
    // Must happen before the raise, which finds the call absent and has to go on without it.
    if (test.missing) desktop.setPrivateCallPresent(*test.missing, false);
    desktop.clearCalls();

    focus(mail, test.givesWindowNumber ? std::optional(inbox) : std::nullopt,
          test.givesElement ? std::optional(desktop.windowElement(inbox)) : std::nullopt);

    std::vector<std::string> expected;
    // The pid and window number exist only at run time, so the table holds patterns. With pid 5,
    // "activate {app}" becomes "activate 5". `fmt::runtime` is needed because the pattern is not a
    // compile-time constant.
    for (const auto& line : test.expected) {
        expected.push_back(fmt::format(fmt::runtime(line), fmt::arg("app", mail), fmt::arg("window", inbox)));
    }
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(desktop.frontmostPid(), mail);
    // Only a raise that is given the element can restore the window. The first row gives true &&
    // !true, so it must end up restored; the last gives true && !false, so it must still be
    // minimized.
    EXPECT_EQ(desktop.window(inbox)->minimized, test.minimized && !test.givesElement);
}

// The front process line appears in just the first two rows: it needs a window number and both
// private calls. `AXMinimized` is written in the first row alone, where the window is minimized
// and its element is given. Setting `AXMain` and raising depend on the element, while
// `AXFrontmost` and the activation pair come in all six rows. The lambda turns `name` into the
// test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFocusArranging,
    // name, minimized, gives the window number, gives the element, missing private call, requests
    testing::Values(
        FocusCase{"MinimizedWindowIsRestoredThenMadeMainAndRaised", true, true, true, std::nullopt,
                  {"front process {app} window {window} options 0x200", "set AXFrontmost true on app {app}",
                   "set AXMinimized false on window {window}", "set AXMain true on window {window}",
                   "AXRaise window {window}", "yield activation to {app}", "activate {app}"}},
        FocusCase{"WindowNotMinimizedKeepsItsMinimizedState", false, true, true, std::nullopt,
                  {"front process {app} window {window} options 0x200", "set AXFrontmost true on app {app}",
                   "set AXMain true on window {window}", "AXRaise window {window}", "yield activation to {app}",
                   "activate {app}"}},
        FocusCase{"WithoutWindowNumberTheFrontProcessCallIsSkipped", false, false, true, std::nullopt,
                  {"set AXFrontmost true on app {app}", "set AXMain true on window {window}",
                   "AXRaise window {window}", "yield activation to {app}", "activate {app}"}},
        FocusCase{"MissingFrontProcessCallIsSkipped", false, true, true, SimDesktop::PrivateCall::setFrontProcess,
                  {"set AXFrontmost true on app {app}", "set AXMain true on window {window}",
                   "AXRaise window {window}", "yield activation to {app}", "activate {app}"}},
        FocusCase{"MissingProcessLookupSkipsTheFrontProcessCall", false, true, true,
                  SimDesktop::PrivateCall::getProcessForPID,
                  {"set AXFrontmost true on app {app}", "set AXMain true on window {window}",
                   "AXRaise window {window}", "yield activation to {app}", "activate {app}"}},
        FocusCase{"WithoutElementOnlyTheAppComesForward", true, false, false, std::nullopt,
                  {"set AXFrontmost true on app {app}", "yield activation to {app}", "activate {app}"}}),
    [](const testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// The time-out belongs to each element separately, so the raise has to set it on the app and on
// the window. Both still hold 0.25 after the raise is over.
TEST_F(WindowFocusTest, FocusSetsTheShortRaiseTimeouts) {
    int mail = addApp("Mail");
    std::uint32_t inbox = addWindow(mail, "Inbox");

    focus(mail, inbox, desktop.windowElement(inbox));

    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.applicationElement(mail)), 0.25);
    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.windowElement(inbox)), 0.25);
}

TEST_F(WindowFocusTest, HungAppStillGetsEveryLaterStep) {
    int mail = addApp("Mail");
    std::uint32_t inbox = addWindow(mail, "Inbox", true);
    // A delay of 30 is far beyond the raise's time-out of 0.25, so the app's answers come too
    // late. The window is minimized, so the missing `AXMinimized` line below is due to the failed
    // read. The front process line is missing for another reason: no window number is passed.
    desktop.setAppResponseDelay(mail, 30);
    desktop.clearCalls();

    focus(mail, std::nullopt, desktop.windowElement(inbox));

    // "AXMinimized" can't be read in time, so it is not written; everything else is still asked.
    EXPECT_EQ(requests(), (std::vector<std::string>{
                              fmt::format("set AXFrontmost true on app {}", mail),
                              fmt::format("set AXMain true on window {}", inbox),
                              fmt::format("AXRaise window {}", inbox),
                              fmt::format("yield activation to {}", mail),
                              fmt::format("activate {}", mail),
                          }));
}

TEST_F(WindowFocusTest, AppThatQuitIsNotActivated) {
    int mail = addApp("Mail");
    std::uint32_t inbox = addWindow(mail, "Inbox");
    // Taken while the app still runs, so that the raise is handed an element whose app has since
    // quit.
    AXElement element = desktop.windowElement(inbox);
    desktop.quit(mail);
    desktop.clearCalls();

    focus(mail, inbox, element);

    // Rules out just the two activation calls. Other requests may still be logged, and an empty
    // log passes too.
    for (const auto& call : desktop.calls()) {
        EXPECT_NE(call.kind, CallKind::yieldActivation);
        EXPECT_NE(call.kind, CallKind::activate);
    }
}

TEST_F(WindowFocusTest, RaisesRunOneAtATimeInTheOrderAsked) {
    // Braced initializers are evaluated left to right, so index 0 is Mail, 1 is Notes and 2 is
    // Music.
    std::vector<int> apps{addApp("Mail"), addApp("Notes"), addApp("Music")};
    std::vector<std::uint32_t> windows;
    for (int pid : apps) windows.push_back(addWindow(pid, "Window", true));
    desktop.clearCalls();

    // All three raises are spawned before the loop runs, so they compete for the queue. The order
    // 2, 0, 1 differs from the order of creation and from its reverse, so neither could pass by
    // accident.
    for (std::size_t i : {2, 0, 1}) spawn(WindowFocus::focus(apps[i], windows[i], desktop.windowElement(windows[i])));
    ASSERT_TRUE(loop.runUntilIdle());

    // The arranging requests of each raise come together, raise after raise, in the order asked.
    std::vector<int> arranged;
    for (const auto& call : desktop.calls()) {
        // Activation calls are left out because the order checked here is that of the arranging
        // requests alone.
        if (call.kind == CallKind::yieldActivation || call.kind == CallKind::activate) continue;
        // Collapses a run of calls for one pid into one entry: A A B B gives A, B. Interleaved
        // raises such as A B A would give three entries for two apps and fail the comparison.
        if (arranged.empty() || arranged.back() != call.pid) arranged.push_back(call.pid);
    }
    EXPECT_EQ(arranged, (std::vector<int>{apps[2], apps[0], apps[1]}));
    // Shows that each raise did its work on its own window, not just that the calls were grouped.
    for (std::uint32_t window : windows) EXPECT_FALSE(desktop.window(window)->minimized);
}

TEST_F(WindowFocusTest, RaiseWaitsOffTheMainLoopBehindEarlierRaiseWork) {
    int mail = addApp("Mail");
    std::uint32_t inbox = addWindow(mail, "Inbox");
    addApp("Notes");
    desktop.clearCalls();
    // A browser source's raise that is still under way holds the queue.
    Hold underWay;
    std::uint64_t since = underWay.mark();
    // Occupies the very queue that raises use. The work captures `underWay` by reference, so it
    // has to end before the test's scope does; `since` is copied.
    WindowFocus::queue().async([&underWay, since] { underWay.wait(since, std::nullopt); });

    spawn(WindowFocus::focus(mail, inbox, desktop.windowElement(inbox)));
    // The loop runs on meanwhile; the raise waits its turn.
    ASSERT_TRUE(loop.runUntilIdle());
    // Nothing at all may have reached the desktop: even the first step of a raise waits for its
    // turn. That the loop became idle in the meantime shows that the wait doesn't block it.
    EXPECT_TRUE(desktop.calls().empty());

    // Lets the blocking work end, after which the same raise, not spawned again, runs to its last
    // step.
    underWay.release();
    ASSERT_TRUE(loop.runUntilIdle());
    EXPECT_EQ(desktop.frontmostPid(), mail);
    EXPECT_EQ(requests().back(), fmt::format("activate {}", mail));
}

// ----- The focused window -----

TEST_F(WindowFocusTest, FocusedWindowGivesElementNumberAndTitle) {
    // "Inbox" is added last and is therefore the focused one, while "Drafts" is there as the wrong
    // answer.
    int mail = addApp("Mail");
    addWindow(mail, "Drafts");
    std::uint32_t inbox = addWindow(mail, "Inbox");

    auto focused = WindowFocus::focusedWindow(mail);

    ASSERT_TRUE(focused);
    EXPECT_EQ(*focused, (WindowFocus::Focused{desktop.windowElement(inbox), inbox, "Inbox"}));
    // This query uses its own time-out of 0.3, set on the app element, not the 0.25 of a raise.
    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.applicationElement(mail)), 0.3);
}

TEST_F(WindowFocusTest, FocusedWindowFallsBackToTheMainWindow) {
    int mail = addApp("Mail");
    std::uint32_t inbox = addWindow(mail, "Inbox");
    // Makes the question for the focused window fail, so the answer can only come from the
    // fallback.
    desktop.setError(desktop.applicationElement(mail), "AXFocusedWindow", AXError::noValue);

    auto focused = WindowFocus::focusedWindow(mail);

    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->element, desktop.windowElement(inbox));
}

TEST_F(WindowFocusTest, FocusedWindowIsAbsentWithoutAnyWindow) {
    int mail = addApp("Mail");
    // The app does have a window, but a minimized one counts as neither focused nor main here, so
    // both questions come back without an answer.
    addWindow(mail, "Inbox", true);

    EXPECT_EQ(WindowFocus::focusedWindow(mail), std::nullopt);
}

TEST_F(WindowFocusTest, FocusedWindowIsAbsentWithoutTrustAndAsksNothing) {
    int mail = addApp("Mail");
    addWindow(mail, "Inbox");
    desktop.setTrusted(false);

    EXPECT_EQ(WindowFocus::focusedWindow(mail), std::nullopt);
    EXPECT_FALSE(desktop.trustPromptShown());
    // An element that nobody configured reports 6. Finding it unchanged shows that trust was
    // checked before the app element was touched.
    EXPECT_FLOAT_EQ(desktop.messagingTimeout(desktop.applicationElement(mail)), 6);
}

TEST_F(WindowFocusTest, FocusedWindowHasNoNumberWhenTheSystemCantTell) {
    int mail = addApp("Mail");
    // This window exists and has a number on the desktop but doesn't report it, which is the first
    // of two ways for the number to be missing.
    std::uint32_t inbox = addWindow(mail, "Inbox", false, [](auto& shaped) { shaped.reportsNumber = false; });
    int notes = addApp("Notes");
    addWindow(notes, "Shopping");

    auto unnumbered = WindowFocus::focusedWindow(mail);
    // Removed only after Mail was asked, so that the first answer lacks its number because of the
    // window and the second because of the absent call.
    desktop.setPrivateCallPresent(SimDesktop::PrivateCall::axGetWindow, false);
    auto withoutCall = WindowFocus::focusedWindow(notes);

    ASSERT_TRUE(unnumbered && withoutCall);
    EXPECT_EQ(unnumbered->element, desktop.windowElement(inbox));
    EXPECT_EQ(unnumbered->windowID, std::nullopt);
    EXPECT_EQ(withoutCall->windowID, std::nullopt);
    // A missing number must not cost the caller the rest of the answer.
    EXPECT_EQ(withoutCall->title, "Shopping");
}

// ----- Live windows -----

TEST_F(WindowFocusTest, LiveWindowsIncludeMinimizedAndOtherSpaces) {
    int mail = addApp("Mail");
    std::uint32_t shown = addWindow(mail, "Inbox");
    std::uint32_t minimized = addWindow(mail, "Drafts", true);
    // A window that is not on screen and not minimized either, as on another space.
    std::uint32_t elsewhere = addWindow(mail, "Sent", false, [](auto& shaped) { shaped.onScreen = false; });

    auto live = WindowFocus::liveWindowIDs();

    // Checks membership, not equality with a whole set, so the test doesn't depend on which other
    // windows are listed.
    EXPECT_TRUE(live.contains(shown));
    EXPECT_TRUE(live.contains(minimized));
    EXPECT_TRUE(live.contains(elsewhere));
}

TEST_F(WindowFocusTest, LiveWindowsAreEmptyWithoutAList) {
    addWindow(addApp("Mail"), "Inbox");
    // Without a list the result is an empty set, not an error, so an empty result does not prove
    // that there are no windows.
    desktop.setWindowListAvailable(false);

    EXPECT_TRUE(WindowFocus::liveWindowIDs().empty());
}

}  // namespace
}  // namespace norvale
