/*
 * Lists and captures the windows of a simulated desktop and checks when either is refused. The
 * set-up adds one app with a visible and a minimized window and allows capture, so a test that
 * wants a refusal has to bring it about. The last test captures from several threads at once and
 * uses hold and release to fix the moment at which they are counted.
 */
#include "SimServicesFixture.h"

#include <thread>

namespace norvale::sim {
namespace {

class SimScreenCaptureTest : public SimServicesTest {
protected:
    void SetUp() override {
        SimServicesTest::SetUp();
        SimDesktop::App mail;
        mail.bundleIdentifier = "com.example.mail";
        mail.name = "Mail";
        // The pid must be known before window() is called, since that helper copies it into the
        // windows it makes.
        pid = desktop.addApp(mail);
        inbox = desktop.addWindow(window("Inbox", {{40, 60}, {800, 500}}, false));
        hidden = desktop.addWindow(window("Drafts", {{0, 0}, {400, 300}}, true));
        capture().setAllowed(true);
    }
    SimScreenCapture& capture() { return services->screenCapture(); }
    SimDesktop::Window window(std::string title, Rect frame, bool minimized) const {
        SimDesktop::Window made;
        made.pid = pid;
        made.title = std::move(title);
        made.frame = frame;
        made.minimized = minimized;
        return made;
    }

    int pid = 0;
    std::uint32_t inbox = 0;
    std::uint32_t hidden = 0;
};

TEST_F(SimScreenCaptureTest, ListsTheDesktopsWindowsWithTheirOwners) {
    // The second flag limits the list to windows on screen, which leaves out the minimized one.
    auto all = capture().shareableWindows(false, false);
    ASSERT_TRUE(all);
    auto found = std::find_if(all->begin(), all->end(), [&](const auto& w) { return w.windowID == inbox; });
    ASSERT_NE(found, all->end());
    EXPECT_EQ(found->windowLayer, 0);
    EXPECT_EQ(found->frame, (Rect{{40, 60}, {800, 500}}));
    EXPECT_EQ(found->title, "Inbox");
    ASSERT_TRUE(found->owningApplication);
    EXPECT_EQ(found->owningApplication->processID, pid);
    EXPECT_EQ(found->owningApplication->bundleIdentifier, "com.example.mail");

    auto onScreen = capture().shareableWindows(false, true);
    ASSERT_TRUE(onScreen);
    EXPECT_TRUE(std::none_of(onScreen->begin(), onScreen->end(), [&](const auto& w) { return w.windowID == hidden; }));
    // The full list does hold the minimized window, so its absence above is the work of the flag.
    EXPECT_TRUE(std::any_of(all->begin(), all->end(), [&](const auto& w) { return w.windowID == hidden; }));
}

TEST_F(SimScreenCaptureTest, APictureIsDrawnFromTheWindow) {
    // The picture has the size asked for, not that of the window: 400 by 250 for a window of 800
    // by 500.
    auto picture = capture().captureWindow(inbox, {.width = 400, .height = 250});
    ASSERT_TRUE(picture) << picture.error().localizedDescription;
    EXPECT_EQ(picture->width, 400);
    EXPECT_EQ(picture->height, 250);
    EXPECT_EQ(picture->name, "Inbox");
    // The last pixel lies in the body, whose colour follows from the title, so pictures of
    // differently named windows can be told apart.
    EXPECT_EQ(picture->argb.back(), SimScreenCapture::colourFor("Inbox"));
    EXPECT_NE(picture->argb.front(), picture->argb.back());  // the title bar
    EXPECT_NE(SimScreenCapture::colourFor("Inbox"), SimScreenCapture::colourFor("Drafts"));
}

TEST_F(SimScreenCaptureTest, CaptureFailsWithoutPermissionForAGoneWindowAndWhereTold) {
    // These three fail while capture is still allowed: one window is told to fail, one does not
    // exist, and one picture would have no width. Only after that is permission taken away.
    capture().failCaptures(hidden);
    EXPECT_FALSE(capture().captureWindow(hidden, {.width = 10, .height = 10}));
    EXPECT_FALSE(capture().captureWindow(9999, {.width = 10, .height = 10}));
    EXPECT_FALSE(capture().captureWindow(inbox, {.width = 0, .height = 10}));
    capture().setAllowed(false);
    EXPECT_FALSE(capture().preflight());
    auto declined = capture().captureWindow(inbox, {.width = 10, .height = 10});
    ASSERT_FALSE(declined);
    EXPECT_EQ(declined.error().code, -3801);
    // Without permission there is no list at all, rather than an empty one.
    EXPECT_FALSE(capture().shareableWindows(false, false));
}

TEST_F(SimScreenCaptureTest, RequestAsksOnceAndKeepsTheAnswer) {
    capture().setAllowed(false);
    // The answer is set before the request, which gives it and keeps it: preflight then reports
    // capture as allowed.
    capture().setGrantsOnRequest(true);
    EXPECT_TRUE(capture().request());
    EXPECT_TRUE(capture().requestShown());
    EXPECT_TRUE(capture().preflight());
}

TEST_F(SimScreenCaptureTest, HeldCapturesShowHowManyRunAtOnceAndTheLimitHolds) {
    capture().setLimit(2);
    // Captures are held before the threads start, so neither can finish before both are counted as
    // in flight.
    capture().holdCaptures();
    std::vector<std::thread> callers;
    std::atomic<int> pictures{0};
    for (int index = 0; index < 2; ++index)
        callers.emplace_back([&] {
            if (capture().captureWindow(inbox, {.width = 8, .height = 8})) ++pictures;
        });
    ASSERT_TRUE(capture().waitForInFlight(2));
    EXPECT_FALSE(capture().captureWindow(inbox, {.width = 8, .height = 8}));  // a third is one too many
    // The callers wait inside their captures until this release, so joining them first would never
    // return.
    capture().releaseCaptures();
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(pictures, 2);
    // The refused third call does not count towards the peak, which stays at the limit of 2.
    EXPECT_EQ(capture().peakInFlight(), 2);
    EXPECT_EQ(capture().inFlight(), 0);
}

}  // namespace
}  // namespace norvale::sim
