/*
 * Checks the cache of window pictures against a source the test controls. A fill() or sharpen()
 * reaches the source once the loop runs; the test then hands over pictures through the call's
 * `each`, resolves `finished`, and runs the loop again so that the round can end. Small pictures
 * live in `images` and `order`, capped at forty, large ones in `sharp` and `sharpOrder`, capped at
 * two. The last test leaves the fake out and captures from the simulated desktop.
 */
#include "Switcher/WindowPictures.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimServices.h"
#include "Runtime/Log.h"
#include "System/CheckRun.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <vector>

namespace norvale {
namespace {

// A source that hands back what the test tells it to, and ends when the test says so.
class FakeSource : public PictureSource {
public:
    // One request as the source received it, kept so that the test can answer it later. Since
    // `calls` shares ownership, it can outlive the cache that asked.
    struct Call {
        std::vector<PictureRequest> requests;
        Size size;
        Each each;
        CancelToken cancelled;
        Future<void> finished;
    };

    // Suspends until the test resolves `finished`. The cancel token is recorded but not obeyed, so
    // a test can still deliver pictures to a cancelled round and see the cache itself turn them
    // away. The awaited future is a copy and has to share its state with the one in the call,
    // which is the one the tests resolve.
    Task<void> pictures(std::vector<PictureRequest> requests, Size size, Each each, CancelToken cancelled) override {
        auto call = std::make_shared<Call>(Call{std::move(requests), size, std::move(each), cancelled, {}});
        calls.push_back(call);
        Future<void> finished = call->finished;
        co_await finished;
    }

    std::vector<std::shared_ptr<Call>> calls;
};

// A pixel takes 4 bytes, so a 4 × 4 picture counts as 64 bytes in the totals checked below.
WindowPicture picture(int width, int height, std::string name = {}) {
    Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xff336699u),
                std::move(name)};
    return {std::make_shared<const Image>(std::move(image))};
}

std::vector<PictureRequest> requests(int first, int end) {
    std::vector<PictureRequest> made;
    for (int index = first; index < end; ++index) made.push_back({.key = fmt::format("k{}", index)});
    return made;
}

std::vector<std::string> keys(int first, int end) {
    std::vector<std::string> made;
    for (int index = first; index < end; ++index) made.push_back(fmt::format("k{}", index));
    return made;
}

class WindowPicturesTest : public sim::DesktopFixture {
protected:
    // The log store is shared, so it is emptied here to keep lines of earlier tests out of the
    // exact comparisons. Permission is read through a closure, which lets a test withdraw it
    // halfway.
    WindowPicturesTest() {
        LogStore::shared().clear();
        pictures.allowed = [this] { return allowed; };
        pictures.source = source;
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& entry : LogStore::shared().entries(0, kBundleIdentifier))
            if (entry.category == "Pictures") lines.push_back(entry.message);
        return lines;
    }

    std::vector<std::string> storedKeys(const WindowPictures::Pictures& stored) const {
        std::vector<std::string> made;
        for (const auto& [key, image] : stored) made.push_back(key);
        return made;
    }

    // Hands back a picture of every request of `call` and ends it.
    void finishWithAll(FakeSource::Call& call) {
        // The pictures go in before the future resolves, as the log line written at the end counts
        // what was stored until then.
        for (const auto& request : call.requests) call.each(request.key, picture(4, 4, request.key));
        call.finished.resolve();
        loop.runUntilIdle();
    }

    bool allowed = true;
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    // Declared after the flag and the source, so it is destroyed first, while the flag its closure
    // reads still exists.
    WindowPictures pictures;
};

TEST_F(WindowPicturesTest, AllowedFollowsTheScreenCapturePreflightWithoutAsking) {
    ASSERT_FALSE(CheckRun::isCheckRun());
    // Uses its own `allowed`, not the fixture's flag. It has to follow a change made between two
    // calls, so the first answer cannot be remembered, and reading it must not bring up the
    // system's request.
    WindowPictures fresh;
    mac.services().screenCapture().setAllowed(false);
    EXPECT_FALSE(fresh.allowed());
    mac.services().screenCapture().setAllowed(true);
    EXPECT_TRUE(fresh.allowed());
    EXPECT_FALSE(mac.services().screenCapture().requestShown());
}

TEST_F(WindowPicturesTest, PermissionNameFollowsTheSystemVersion) {
    auto& info = mac.services().systemInfo();
    // The version changes between the two calls, so the name has to be worked out anew rather than
    // kept from the first one.
    info.change([](auto& machine) { machine.version = {15, 0, 0}; });
    EXPECT_EQ(WindowPictures::permissionName(), "Screen & System Audio Recording");
    info.change([](auto& machine) { machine.version = {14, 7, 1}; });
    EXPECT_EQ(WindowPictures::permissionName(), "Screen Recording");
}

TEST_F(WindowPicturesTest, RoundStoresItsPicturesAtTheScreensScaleAndLogsWhatItTook) {
    pictures.fill(requests(0, 3), 2);
    loop.runUntilIdle();
    ASSERT_EQ(source->calls.size(), 1u);
    FakeSource::Call& call = *source->calls[0];
    EXPECT_EQ(call.size, (Size{560, 350}));
    EXPECT_EQ(call.requests.size(), 3u);

    call.each("k0", picture(560, 350, "first"));
    call.each("k2", picture(560, 350, "third"));
    // The clock moves before the round ends, so 0.2504 s is logged as 250 ms. No picture comes for
    // k1, hence 2 of 3. The two pictures take 2 × 560 × 4 × 350 = 1,568,000 bytes, which is
    // 1531.25 units of 1024 and is logged as 1531 KB.
    loop.advance(0.2504);
    call.finished.resolve();
    loop.runUntilIdle();

    ASSERT_NE(pictures.image("k0"), nullptr);
    EXPECT_EQ(pictures.image("k0")->name, "first");
    EXPECT_EQ(pictures.image("k1"), nullptr);
    EXPECT_EQ(pictures.order, (std::vector<std::string>{"k0", "k2"}));
    EXPECT_EQ(pictures.bytes(), 2u * 560 * 4 * 350);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Pictures: 2 of 3 windows in 250 ms, 1531 KB kept"}));
}

TEST_F(WindowPicturesTest, TheMemoryKeptCountsEachPicturesRowsAsTheSystemPadsThem) {
    pictures.fill(requests(0, 2), 1);
    loop.runUntilIdle();
    FakeSource::Call& call = *source->calls[0];
    WindowPicture padded = picture(7, 3, "padded");
    // The picture holds a const image, so a copy is changed and wrapped anew. Its rows have 7 × 4
    // = 28 bytes of pixels but are stated as 64, so counting by width would give 84 bytes instead
    // of 192.
    auto image = *padded.image;
    image.rowBytes = 64;
    call.each("k0", WindowPicture{std::make_shared<const Image>(std::move(image))});
    call.each("k1", picture(4, 4, "packed"));
    call.finished.resolve();
    loop.runUntilIdle();
    // Bytes per row times height: 64 x 3 for the padded picture, 16 x 4 for the packed one.
    EXPECT_EQ(pictures.bytes(), 64u * 3 + 16u * 4);
}

TEST_F(WindowPicturesTest, FillWithNoRequestsEmptiesTheCacheAndStartsNothing) {
    pictures.fill(requests(0, 2), 1);
    loop.runUntilIdle();
    finishWithAll(*source->calls[0]);
    // Drops the first round's line, so that the empty log at the end speaks for the empty fill
    // alone.
    LogStore::shared().clear();

    pictures.fill({}, 1);
    loop.runUntilIdle();
    EXPECT_TRUE(pictures.images.peek().empty());
    EXPECT_TRUE(pictures.order.empty());
    EXPECT_EQ(source->calls.size(), 1u);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(WindowPicturesTest, OnlyTheFirstFortyRequestsCountAndTheRestLoseTheirPictures) {
    pictures.fill(requests(5, 45), 1);
    loop.runUntilIdle();
    finishWithAll(*source->calls[0]);
    ASSERT_EQ(pictures.images.peek().size(), 40u);
    LogStore::shared().clear();

    // The list is cut to k0 to k39, so of the stored k5 to k44 the 35 pictures k5 to k39 stay.
    // After k0 arrives the cache holds 36 × 64 = 2304 bytes, logged as 2 KB: the size covers the
    // whole cache, the count just this round.
    pictures.fill(requests(0, 45), 1);
    loop.runUntilIdle();
    ASSERT_EQ(source->calls.size(), 2u);
    FakeSource::Call& call = *source->calls[1];
    ASSERT_EQ(call.requests.size(), 40u);
    EXPECT_EQ(call.requests.back().key, "k39");
    // Pictures of the windows asked for again stay while they are retaken; k40 to k44 went.
    EXPECT_EQ(pictures.order, keys(5, 40));
    EXPECT_EQ(pictures.images.peek().size(), 35u);

    call.each("k0", picture(4, 4));
    call.finished.resolve();
    loop.runUntilIdle();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Pictures: 1 of 40 windows in 0 ms, 2 KB kept"}));
}

TEST_F(WindowPicturesTest, LeastRecentlyStoredPictureGoesPastForty) {
    pictures.fill(requests(0, 40), 1);
    loop.runUntilIdle();
    FakeSource::Call& call = *source->calls[0];
    for (const auto& key : keys(0, 40)) call.each(key, picture(4, 4));
    // Storing k0 again moves it to the end of the order, so when the unrequested key "stray" makes
    // 41 pictures, k1 is the oldest and goes. The cache then holds 39 × 64 + 256 = 2752 bytes,
    // about 2.7 KB, which the log cuts down to 2.
    call.each("k0", picture(8, 8, "again"));
    call.each("stray", picture(4, 4));
    call.finished.resolve();
    loop.runUntilIdle();

    auto expected = keys(2, 40);
    expected.insert(expected.end(), {"k0", "stray"});
    EXPECT_EQ(pictures.order, expected);
    EXPECT_EQ(pictures.images.peek().size(), 40u);
    EXPECT_EQ(pictures.image("k1"), nullptr);
    EXPECT_EQ(pictures.image("k0")->name, "again");
    // Every store counts, the repeated key twice.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Pictures: 42 of 40 windows in 0 ms, 2 KB kept"}));
}

TEST_F(WindowPicturesTest, SupersededRoundStoresNothingMoreAndLogsNothing) {
    pictures.fill(requests(0, 2), 1);
    loop.runUntilIdle();
    pictures.fill(requests(0, 2), 1);
    loop.runUntilIdle();
    ASSERT_EQ(source->calls.size(), 2u);
    FakeSource::Call& first = *source->calls[0];
    FakeSource::Call& second = *source->calls[1];
    EXPECT_TRUE(first.cancelled.isCancelled());
    EXPECT_FALSE(second.cancelled.isCancelled());

    // The first round still waits in the fake, but its token is cancelled, so neither its picture
    // nor its end may leave a trace, even though the second round wants k0 too.
    first.each("k0", picture(4, 4, "late"));
    first.finished.resolve();
    loop.runUntilIdle();
    EXPECT_EQ(pictures.image("k0"), nullptr);
    EXPECT_TRUE(logLines().empty());

    second.each("k1", picture(4, 4));
    second.finished.resolve();
    loop.runUntilIdle();
    EXPECT_EQ(pictures.order, (std::vector<std::string>{"k1"}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Pictures: 1 of 2 windows in 0 ms, 0 KB kept"}));
}

TEST_F(WindowPicturesTest, StoppedRoundKeepsWhatItStored) {
    pictures.fill(requests(0, 2), 1);
    loop.runUntilIdle();
    FakeSource::Call& call = *source->calls[0];
    call.each("k0", picture(4, 4));
    // Cancels at once, without a turn of the loop. What matters is the time of arrival: k0 came
    // before the stop and stays, k1 comes after it and is dropped.
    pictures.stop();
    EXPECT_TRUE(call.cancelled.isCancelled());
    call.each("k1", picture(4, 4));
    call.finished.resolve();
    loop.runUntilIdle();
    EXPECT_EQ(storedKeys(pictures.images.peek()), (std::vector<std::string>{"k0"}));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(WindowPicturesTest, WithoutPermissionFillKeepsThePicturesAskedForAndDropsTheRest) {
    pictures.fill(requests(0, 3), 1);
    loop.runUntilIdle();
    finishWithAll(*source->calls[0]);

    // A refused fill still trims the cache to the keys asked for, so k0 and k2 go; it just starts
    // no source call.
    allowed = false;
    pictures.fill(requests(1, 2), 1);
    loop.runUntilIdle();
    EXPECT_EQ(source->calls.size(), 1u);
    EXPECT_EQ(storedKeys(pictures.images.peek()), (std::vector<std::string>{"k1"}));
    EXPECT_EQ(pictures.order, (std::vector<std::string>{"k1"}));
}

TEST_F(WindowPicturesTest, ViewsHearOfNewPicturesButNotOfAnUnchangedFill) {
    pictures.fill(requests(0, 1), 1);
    loop.runUntilIdle();
    finishWithAll(*source->calls[0]);

    int changes = 0;
    // Reading the picture inside the first function is what subscribes to it. The repeated fill
    // drops nothing and so must not notify; the picture that follows is announced directly from
    // `each`, before the loop runs again.
    auto tracking = track([&] { (void)pictures.image("k0"); }, [&] { ++changes; });
    pictures.fill(requests(0, 1), 1);
    loop.runUntilIdle();
    EXPECT_EQ(changes, 0);
    source->calls[1]->each("k0", picture(4, 4));
    EXPECT_EQ(changes, 1);
    source->calls[1]->finished.resolve();
}

TEST_F(WindowPicturesTest, PicturesArrivingAfterTheCacheIsGoneAreDropped) {
    auto shortLived = std::make_unique<WindowPictures>();
    shortLived->allowed = [] { return true; };
    shortLived->source = source;
    shortLived->fill(requests(0, 1), 1);
    loop.runUntilIdle();
    // Destroys the cache while its round waits. The source still holds the call, so the reference
    // below stays valid, and `each` must cope with a cache that no longer exists. Beyond the
    // cancelled token nothing is compared: the late picture and the ending just have to pass
    // without harm.
    shortLived.reset();
    FakeSource::Call& call = *source->calls[0];
    EXPECT_TRUE(call.cancelled.isCancelled());
    call.each("k0", picture(4, 4));
    call.finished.resolve();
    loop.runUntilIdle();
}

TEST_F(WindowPicturesTest, SharpKeepsTheTwoLatestLargePictures) {
    PictureRequest a{.key = "a"}, b{.key = "b"}, c{.key = "c"}, d{.key = "d"};
    for (const auto& request : {a, b, c}) {
        pictures.sharpen(request, {1600, 1000});
        loop.runUntilIdle();
        FakeSource::Call& call = *source->calls.back();
        EXPECT_EQ(call.size, (Size{1600, 1000}));
        ASSERT_EQ(call.requests, std::vector<PictureRequest>{request});
        finishWithAll(call);
    }
    // The third large picture pushed out a. None of them entered `images`, so sharpening does not
    // use up room among the forty small ones.
    EXPECT_EQ(storedKeys(pictures.sharp.peek()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(pictures.sharpOrder, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(pictures.images.peek().empty());

    // What the switcher does as it closes.
    pictures.stopSharpening();
    // Both are emptied together, since the order list names the keys in `sharp`. Sharpening has to
    // work again after the stop.
    pictures.sharp.set({});
    pictures.sharpOrder.clear();
    pictures.sharpen(d, {1600, 1000});
    loop.runUntilIdle();
    finishWithAll(*source->calls.back());
    EXPECT_EQ(storedKeys(pictures.sharp.peek()), (std::vector<std::string>{"d"}));
}

TEST_F(WindowPicturesTest, SupersededOrRefusedSharpeningStoresNothing) {
    pictures.sharpen({.key = "a"}, {800, 500});
    loop.runUntilIdle();
    pictures.sharpen({.key = "b"}, {800, 500});
    loop.runUntilIdle();
    ASSERT_EQ(source->calls.size(), 2u);
    EXPECT_TRUE(source->calls[0]->cancelled.isCancelled());
    finishWithAll(*source->calls[0]);
    EXPECT_TRUE(pictures.sharp.peek().empty());
    finishWithAll(*source->calls[1]);
    EXPECT_EQ(storedKeys(pictures.sharp.peek()), (std::vector<std::string>{"b"}));

    // Unlike fill(), a refused sharpening leaves what is stored untouched: b stays although c was
    // asked for.
    allowed = false;
    pictures.sharpen({.key = "c"}, {800, 500});
    loop.runUntilIdle();
    EXPECT_EQ(source->calls.size(), 2u);
    EXPECT_EQ(storedKeys(pictures.sharp.peek()), (std::vector<std::string>{"b"}));
}

// The cache with its own source, the screen, on the simulated capture.
TEST_F(WindowPicturesTest, ScreenSourceTakesTheDesktopsWindows) {
    sim::SimDesktop::App mail;
    mail.bundleIdentifier = "com.example.mail";
    int pid = desktop().addApp(mail);
    sim::SimDesktop::Window inbox;
    inbox.pid = pid;
    inbox.title = "Inbox";
    // 1400 × 875 has the same proportions as the 560 × 350 asked for at scale 2, a factor of 0.4
    // on both sides, so the picture fills that size exactly.
    inbox.frame = {{0, 0}, {1400, 875}};
    std::uint32_t number = desktop().addWindow(inbox);
    mac.services().screenCapture().setAllowed(true);

    // Keeps its default source and permission check, which is why the simulated permission is
    // granted above. The request's window number leads to the window; the key is just what the
    // picture is stored under.
    WindowPictures screen;
    screen.fill({{.key = "window|com.example.mail|1", .windowID = number}}, 2);
    loop.runUntilIdle();
    auto taken = screen.image("window|com.example.mail|1");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->name, "Inbox");
    EXPECT_EQ((std::pair{taken->width, taken->height}), (std::pair{560, 350}));
}

}  // namespace
}  // namespace norvale
