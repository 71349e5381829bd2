/*
 * Checks how requests for window pictures are paired with windows, sized and captured. The first
 * tests call the static assign and configuration functions with plain values and need no desktop.
 * The later ones run the real source on a simulated desktop: take() spawns run(), which awaits the
 * source and files each picture in `received` by its key, and `ended` tells whether the call has
 * finished. Captures can be held and released, so a test can stop halfway, look at the counts and
 * then run the loop again.
 */
#include "Switcher/ScreenPictureSource.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimServices.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <vector>

namespace norvale {
namespace {

using Pairs = std::map<std::string, std::uint32_t>;

// Requests and windows made by the helpers belong to kMail unless a test says otherwise, so a case
// about a foreign process has to name kOther.
constexpr int kMail = 100;
constexpr int kOther = 200;

// The process is filled in as well, so a number that matches no window could still pair by title
// if the source fell back to it. One case below relies on that to show that it does not.
PictureRequest numbered(std::string key, std::uint32_t windowID, std::string title = {}) {
    return {.key = std::move(key), .windowID = windowID, .pid = kMail, .title = std::move(title)};
}

// Leaves the number unset, which sends the request to the title and frame stages.
PictureRequest titled(std::string key, std::string title, std::optional<Rect> frame = std::nullopt) {
    return {.key = std::move(key), .pid = kMail, .frame = frame, .title = std::move(title)};
}

// The bundle identifier stays the same even when another pid is passed, so a test can make the
// process and the bundle disagree.
PictureCandidate window(std::uint32_t windowID, std::string title, Rect frame = {{0, 0}, {800, 600}}, int pid = kMail) {
    return {.windowID = windowID, .pid = pid, .bundleID = "com.example.mail", .frame = frame, .title = std::move(title)};
}

// `expected` holds the pairs that are made. The whole map is compared, so a request missing from
// it must stay unpaired.
struct AssignCase {
    const char* name;
    std::vector<PictureRequest> requests;
    std::vector<PictureCandidate> candidates;
    Pairs expected;
};

class AssignTest : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignTest, PairsRequestsWithWindows) {
    const AssignCase& c = GetParam();
    EXPECT_EQ(ScreenPictureSource::assign(c.requests, c.candidates), c.expected);
}

// kMovedBy3 is 3 points from kAt on one axis and still pairs. kMovedBy6 is 3 points off on both
// axes and does not, although neither axis alone moved further, so the two shifts count together.
const Rect kAt{{100, 100}, {800, 600}};
const Rect kMovedBy3{{103, 100}, {800, 600}};
const Rect kMovedBy6{{103, 103}, {800, 600}};
const Rect kFar{{500, 100}, {800, 600}};

// Numbers pair first, then titles from the longest to the shortest, then frames. A title matches
// as an exact prefix: "Mail" also fits "Mail Settings", so if the short title went first it would
// take window 1 and leave the longer one without a window. Among several title matches the nearest
// frame wins: from x 103, kFar is 397 points away and kAt 3, so window 2 is taken. Frames alone
// pair only when one request and one window are close to each other; a second close one on either
// side leaves the picture out rather than risk the wrong window.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssignTest,
    ::testing::Values(
        AssignCase{"NumberPairsWithItsWindow", {numbered("a", 7)}, {window(5, "x"), window(7, "y")}, {{"a", 7}}},
        AssignCase{"UnknownNumberGetsNothingEvenWithAMatchingTitle",
                   {numbered("a", 9, "Inbox")},
                   {window(5, "Inbox")},
                   {}},
        AssignCase{"SecondRequestOfOneNumberGetsNothing",
                   {numbered("a", 7), numbered("b", 7)},
                   {window(7, "x")},
                   {{"a", 7}}},
        AssignCase{"NumberedWindowIsNotTakenAgainByTitle",
                   {numbered("a", 7), titled("b", "Inbox")},
                   {window(7, "Inbox"), window(8, "Inbox")},
                   {{"a", 7}, {"b", 8}}},
        AssignCase{"LongerTitlePairsFirstAndTheShortTitleGetsItsOwnWindow",
                   {titled("mail", "Mail"), titled("settings", "Mail Settings")},
                   {window(1, "Mail Settings"), window(2, "Mail")},
                   {{"mail", 2}, {"settings", 1}}},
        AssignCase{"RepeatedTitleWithoutFrameGoesToTheFirstListed",
                   {titled("a", "Inbox")},
                   {window(1, "Inbox Work"), window(2, "Inbox Home")},
                   {{"a", 1}}},
        AssignCase{"RepeatedTitleGoesToTheWindowThatMovedLeast",
                   {titled("a", "Inbox", kMovedBy3)},
                   {window(1, "Inbox Work", kFar), window(2, "Inbox Home", kAt)},
                   {{"a", 2}}},
        AssignCase{"TitleComparesCaseAndPrefixExactly",
                   {titled("a", "inbox"), titled("b", "Work")},
                   {window(1, "Inbox"), window(2, "My Work")},
                   {}},
        AssignCase{"TitleMatchesOnlyWindowsOfTheSameProcess",
                   {titled("a", "Inbox")},
                   {window(1, "Inbox", kAt, kOther)},
                   {}},
        AssignCase{"EmptyTitlePairsByFrameAlone",
                   {titled("a", "", kMovedBy3)},
                   {window(1, "Inbox", kAt)},
                   {{"a", 1}}},
        AssignCase{"WindowThatMovedSixPointsIsNotTheSameWindow",
                   {titled("a", "", kMovedBy6)},
                   {window(1, "Inbox", kAt)},
                   {}},
        AssignCase{"TwoCloseWindowsOfTheAppLeaveTheRequestUnpaired",
                   {titled("a", "", kAt)},
                   {window(1, "x", kMovedBy3), window(2, "y", kAt)},
                   {}},
        AssignCase{"TwoCloseRequestsLeaveTheWindowUnpaired",
                   {titled("a", "", kAt), titled("b", "", kMovedBy3)},
                   {window(1, "x", kAt)},
                   {}},
        AssignCase{"FramePairsWhatTheTitleStageLeft",
                   {titled("a", "Gone", kAt), titled("b", "Inbox")},
                   {window(1, "Drafts", kMovedBy3), window(2, "Inbox", kFar)},
                   {{"a", 1}, {"b", 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A request without a pid is matched to its app by bundle identifier, and one with neither can
// pair only by number.
TEST(AssignSameApp, BundleIdentifierStandsInForAMissingProcessAndNothingPairsWithNeither) {
    PictureRequest byBundle{.key = "a", .bundleID = "com.example.mail", .title = "Inbox"};
    // Title and frame both equal those of window 2, so the missing app identity is all that keeps
    // them apart.
    PictureRequest anonymous{.key = "b", .frame = kAt, .title = "Drafts"};
    // The foreign pid does no harm here, because the request names no process to compare it with.
    PictureCandidate inbox = window(1, "Inbox", kFar, kOther);
    PictureCandidate drafts = window(2, "Drafts", kAt);
    EXPECT_EQ(ScreenPictureSource::assign({byBundle, anonymous}, {inbox, drafts}), (Pairs{{"a", 1}}));

    // A window number is enough by itself and needs no pid or bundle.
    PictureRequest numberedAnonymous{.key = "c", .windowID = 2};
    EXPECT_EQ(ScreenPictureSource::assign({numberedAnonymous}, {inbox, drafts}), (Pairs{{"c", 2}}));
}

// The bundle is a substitute for a missing pid and not a second chance: the titles and bundles
// agree here, yet the differing pids rule the window out.
TEST(AssignSameApp, ProcessOfTheRequestMustMatchEvenWhenBundlesAgree) {
    PictureRequest request{.key = "a", .pid = kOther, .bundleID = "com.example.mail", .title = "Inbox"};
    EXPECT_EQ(ScreenPictureSource::assign({request}, {window(1, "Inbox")}), Pairs{});
}

// An empty `pixels` means that no configuration is made at all.
struct SizeCase {
    Size window;
    Size asked;
    std::optional<std::pair<int, int>> pixels;
};

TEST(CaptureSize, FitsTheAskedSizeAndEnlargesAtMostTwice) {
    const std::vector<SizeCase> cases{
        {{100, 100}, {560, 350}, std::pair{200, 200}},
        {{2800, 1750}, {280, 175}, std::pair{280, 175}},
        {{1000, 1000}, {280, 175}, std::pair{175, 175}},
        {{1600, 500}, {560, 350}, std::pair{560, 175}},
        {{3000, 1}, {280, 175}, std::pair{280, 1}},
        {{0.5, 400}, {280, 175}, std::nullopt},
        {{400, 0.9}, {280, 175}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto made = ScreenPictureSource::configuration(c.window, c.asked);
        SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height);
        // Must be an ASSERT, because the expected pixels are dereferenced below and may be empty.
        ASSERT_EQ(made.has_value(), c.pixels.has_value());
        if (!made) continue;
        EXPECT_EQ((std::pair{made->width, made->height}), *c.pixels);
        EXPECT_FALSE(made->showsCursor);
        EXPECT_TRUE(made->ignoreShadowsSingleWindow);
    }
}

// The real source against the simulated screen capture.
class ScreenPictureSourceTest : public sim::DesktopFixture {
protected:
    // The app comes first because addWindow() gives its windows this pid. Permission is granted
    // here, and the test about missing permission takes it away again.
    ScreenPictureSourceTest() {
        sim::SimDesktop::App mail;
        mail.bundleIdentifier = "com.example.mail";
        mail.name = "Mail";
        pid = desktop().addApp(mail);
        capture().setAllowed(true);
    }

    sim::SimScreenCapture& capture() { return mac.services().screenCapture(); }

    // The default frame has the same 1.6 ratio as the sizes asked for in these tests, so its
    // picture fills them exactly: 1400 x 875 becomes 280 x 175 at a scale of 0.2.
    std::uint32_t addWindow(std::string title, Rect frame = {{0, 0}, {1400, 875}}, int layer = 0) {
        sim::SimDesktop::Window made;
        made.pid = pid;
        made.title = std::move(title);
        made.frame = frame;
        made.layer = layer;
        return desktop().addWindow(made);
    }

    // Requests for eight windows of their own, each by its number.
    std::vector<PictureRequest> eightWindows() {
        std::vector<PictureRequest> requests;
        // Eight is two more than may be captured at once, so one request still waits after the
        // seventh has started.
        for (int index = 0; index < 8; ++index)
            requests.push_back({.key = fmt::format("w{}", index), .windowID = addWindow(fmt::format("Window {}", index))});
        return requests;
    }

    // Runs the source with `requests` to its end, or as far as it gets while captures are held.
    void take(std::vector<PictureRequest> requests, Size size = {280, 175}) {
        // The loop returns once nothing is ready to run. With held captures the task is then still
        // suspended, and the test resumes it by releasing captures and running the loop again.
        spawn(run(std::move(requests), size));
        loop.runUntilIdle();
    }

    // Takes the requests by value, since take() may return while this coroutine is suspended and
    // still needs them.
    Task<void> run(std::vector<PictureRequest> requests, Size size) {
        PictureSource::Each each = [this](const std::string& key, WindowPicture picture) {
            // Pictures have to be delivered on the loop thread, wherever the capture itself ended.
            EXPECT_TRUE(MainLoop::current().isLoopThread());
            received.emplace(key, *picture.image);
        };
        // The token is a member, so a test can cancel while the call is under way.
        Task<void> taking = source.pictures(std::move(requests), size, std::move(each), cancelled);
        co_await std::move(taking);
        // Reached only after the awaited call is over, which tells a finished run from one stuck
        // on held captures.
        ended = true;
    }

    int pid = 0;
    ScreenPictureSource source;
    CancelToken cancelled;
    // A multimap, so a picture delivered twice under one key would show in the size.
    std::multimap<std::string, Image> received;
    bool ended = false;
};

// Mixes a request by number, one by title and one whose window does not exist; the last gives no
// picture and does not hold up the others. The 100 x 100 note stops at twice its size instead of
// filling 560 x 350.
TEST_F(ScreenPictureSourceTest, PicturesComeBackUnderTheirKeysAtTheirSize) {
    std::uint32_t inbox = addWindow("Inbox");
    addWindow("Note", {{0, 0}, {100, 100}});
    addWindow("Drafts");
    take({{.key = "window|mail|1", .windowID = inbox}, {.key = "note", .pid = pid, .title = "Note"},
          {.key = "nowhere", .windowID = 999}},
         {560, 350});
    EXPECT_TRUE(ended);
    ASSERT_EQ(received.size(), 2u);
    const Image& picture = received.find("window|mail|1")->second;
    // The simulated picture carries the window's title, which proves that the right window was
    // captured and not just that the key came back.
    EXPECT_EQ(picture.name, "Inbox");
    EXPECT_EQ((std::pair{picture.width, picture.height}), (std::pair{560, 350}));
    const Image& note = received.find("note")->second;
    EXPECT_EQ((std::pair{note.width, note.height}), (std::pair{200, 200}));
}

// The panel is on layer 3 and is asked for by number and by title. Neither finds it, and no
// capture is tried, so it is dropped before pairing.
TEST_F(ScreenPictureSourceTest, WindowsOffTheNormalLayerAreNotCandidates) {
    std::uint32_t panel = addWindow("Palette", {{0, 0}, {300, 300}}, 3);
    take({{.key = "a", .windowID = panel}, {.key = "b", .pid = pid, .title = "Palette"}});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(capture().capturesAsked(), 0);
}

TEST_F(ScreenPictureSourceTest, NothingIsListedOrCapturedWithoutPermission) {
    std::uint32_t inbox = addWindow("Inbox");
    capture().setAllowed(false);
    take({{.key = "a", .windowID = inbox}});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(capture().listingsAsked(), 0);
    EXPECT_EQ(capture().capturesAsked(), 0);
    // The source must not bring up the permission request by itself either.
    EXPECT_FALSE(capture().requestShown());
}

// A failed capture costs only its own picture, while a failed listing leaves nothing to pair and
// ends the call without pictures.
TEST_F(ScreenPictureSourceTest, FailedListingOrCaptureEndsQuietly) {
    std::uint32_t inbox = addWindow("Inbox");
    std::uint32_t drafts = addWindow("Drafts");
    capture().failCaptures(inbox);
    take({{.key = "a", .windowID = inbox}, {.key = "b", .windowID = drafts}});
    EXPECT_TRUE(ended);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.begin()->first, "b");

    capture().setListingFailure(CaptureError{-3805, "The listing failed."});
    // The fixture is used for a second run, so the results of the first must be cleared or the
    // checks below would see them.
    received.clear();
    ended = false;
    take({{.key = "b", .windowID = drafts}});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(received.empty());
}

TEST_F(ScreenPictureSourceTest, NeverMoreThanSixCapturesAtOnceAndTheSeventhWaitsForOneToEnd) {
    capture().holdCaptures();
    take(eightWindows());
    EXPECT_EQ(capture().inFlight(), 6);
    EXPECT_EQ(capture().capturesAsked(), 6);

    // Ends a single capture. Its place goes to the seventh request once the loop has run, so six
    // are in flight again and the eighth still waits.
    ASSERT_TRUE(capture().releaseCapture());
    loop.runUntilIdle();
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(capture().capturesAsked(), 7);
    EXPECT_EQ(capture().inFlight(), 6);
    EXPECT_FALSE(ended);

    capture().releaseCaptures();
    loop.runUntilIdle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(received.size(), 8u);
    // The peak covers the whole run, including the moments when one capture ended and the next
    // began.
    EXPECT_EQ(capture().peakInFlight(), 6);
}

TEST_F(ScreenPictureSourceTest, CancelledCallStartsNoMoreCapturesAndDropsThoseUnderWay) {
    capture().holdCaptures();
    take(eightWindows());
    ASSERT_EQ(capture().inFlight(), 6);

    // Cancelling before the release makes all six captures end for a call that is already
    // cancelled, so their pictures are dropped and requests seven and eight are never started.
    cancelled.cancel();
    capture().releaseCaptures();
    loop.runUntilIdle();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(capture().capturesAsked(), 6);
}

}  // namespace
}  // namespace norvale
