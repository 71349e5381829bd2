/*
 * Sends simulated trackpad frames to a plain callback and checks what it could read from the raw
 * contact records, on which thread, and in which states nothing arrives. The callback runs on
 * another thread and leaves its results in a locked list that outlives a single test. A test
 * therefore registers, starts, sends, and waits for delivery before it looks at the list.
 */
#include "SimServicesFixture.h"

#include "Runtime/Locked.h"

#include <cstring>
#include <thread>

namespace norvale::sim {
namespace {

// What a contact callback saw, read from the records as the swipe service reads them.
struct Seen {
    std::thread::id thread;
    int count = 0;
    int touching = 0;
    float meanX = 0;
    float meanY = 0;
};

// The callback is a plain function and can capture nothing, so its results go through this static
// list. The lock is needed because the trackpad's thread writes while the test's thread reads.
Locked<std::vector<Seen>>& seen() {
    static Locked<std::vector<Seen>> frames;
    return frames;
}

int contactFrame(int, const void* contacts, int count, double, int) {
    Seen frame{std::this_thread::get_id(), count};
    const auto* bytes = static_cast<const std::uint8_t*>(contacts);
    // A null contacts pointer skips the loop, yet the frame is still recorded with the count it
    // came with.
    for (int index = 0; bytes && index < count; ++index) {
        std::uint32_t state = 0;
        float x = 0, y = 0;
        // Fields are copied out byte by byte offset, which holds whatever the alignment of the
        // record.
        std::memcpy(&state, bytes + index * kContactRecordSize + kContactStateOffset, sizeof state);
        std::memcpy(&x, bytes + index * kContactRecordSize + kContactXOffset, sizeof x);
        std::memcpy(&y, bytes + index * kContactRecordSize + kContactYOffset, sizeof y);
        // Only states 3 and 4 count as touching; a contact in another state adds to count but not
        // to the mean.
        if (state != 3 && state != 4) continue;
        ++frame.touching;
        frame.meanX += x;
        frame.meanY += y;
    }
    // Without a touching contact the means stay 0 instead of being divided by zero.
    if (frame.touching > 0) {
        frame.meanX /= frame.touching;
        frame.meanY /= frame.touching;
    }
    seen().with([&](auto& frames) { frames.push_back(frame); });
    return 0;
}

class SimMultitouchTest : public SimServicesTest {
protected:
    void SetUp() override {
        SimServicesTest::SetUp();
        // The list is static and would otherwise still hold the frames of the test before.
        seen().with([](auto& frames) { frames.clear(); });
    }
    SimMultitouch& touch() { return services->multitouch(); }
    // The mean of the touching contacts is x itself: for 0.5 it is (0.48 + 0.5 + 0.52) / 3. The
    // fourth contact is in state 1, so it would shift the mean only if the callback failed to skip
    // it.
    std::vector<SimMultitouch::Contact> threeFingers(float x) {
        return {{4, x - 0.02f, 0.5f}, {4, x, 0.5f}, {3, x + 0.02f, 0.5f}, {1, 0.9f, 0.9f}};
    }
};

TEST_F(SimMultitouchTest, FramesArriveOnTheTrackpadsOwnThreadInTheRecordLayout) {
    auto trackpad = services->connectTrackpad();
    auto list = touch().createDeviceList();
    ASSERT_TRUE(list);
    ASSERT_EQ(*list, std::vector<MultitouchDevice>{trackpad});
    touch().registerContactFrameCallback(trackpad, contactFrame);
    touch().start(trackpad, 0);

    touch().sendFrame(trackpad, threeFingers(0.5f));
    touch().sendFrame(trackpad, threeFingers(0.6f));
    ASSERT_TRUE(touch().waitUntilDelivered());

    auto frames = seen().copy();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].thread, std::this_thread::get_id());
    EXPECT_EQ(frames[0].count, 4);
    EXPECT_EQ(frames[0].touching, 3);
    EXPECT_FLOAT_EQ(frames[0].meanX, 0.5f);
    EXPECT_FLOAT_EQ(frames[1].meanX, 0.6f);
    EXPECT_FLOAT_EQ(frames[1].meanY, 0.5f);
}

TEST_F(SimMultitouchTest, NothingArrivesWhileStoppedOrAfterTheCallbackIsRemoved) {
    auto trackpad = services->connectTrackpad();
    touch().registerContactFrameCallback(trackpad, contactFrame);
    touch().sendFrame(trackpad, threeFingers(0.5f));  // not started yet
    touch().start(trackpad, 0);
    touch().unregisterContactFrameCallback(trackpad, contactFrame);
    touch().sendFrame(trackpad, threeFingers(0.5f));
    // Waiting first makes the empty list below mean that nothing was delivered, not that delivery
    // was still under way.
    ASSERT_TRUE(touch().waitUntilDelivered());
    touch().stop(trackpad);
    EXPECT_FALSE(touch().isStarted(trackpad));
    EXPECT_TRUE(seen().copy().empty());
}

TEST_F(SimMultitouchTest, TheFrameworkCanBeMissingOrGiveNoList) {
    touch().setListAvailable(false);
    EXPECT_FALSE(touch().createDeviceList());
    touch().setListAvailable(true);
    touch().setCanUnregister(false);
    EXPECT_FALSE(touch().canUnregister());
    // The list was made available again above, so the missing list below comes from this switch
    // alone.
    touch().setAvailable(false);
    EXPECT_FALSE(touch().isAvailable());
    EXPECT_FALSE(touch().createDeviceList());
}

TEST_F(SimMultitouchTest, ARemovedTrackpadLeavesTheList) {
    auto first = services->connectTrackpad();
    auto second = services->connectTrackpad();
    touch().start(first, 0);
    services->removeTrackpad(first);
    EXPECT_EQ(*touch().createDeviceList(), std::vector<MultitouchDevice>{second});
}

}  // namespace
}  // namespace norvale::sim
