/*
 * Feeds a SwipeReader a sequence of touch frames, each a finger count with a position, and checks
 * the events that every frame returns. The reader keeps its phase, origin and anchor between
 * frames, so the order of the frames matters and each case starts with a new reader. The table
 * covers whole gestures from landing to lifting, and the two tests at the end look at the stored
 * positions directly.
 */
#include "Switcher/SwipeReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Events = std::vector<SwipeEvent>;
using Phase = SwipeReader::Phase;

const SwipeEvent kOpen = SwipeEvent::open();
const SwipeEvent kClose = SwipeEvent::close();
const SwipeEvent kChoose = SwipeEvent::choose();
// A positive step goes right and a negative one left; a frame that travels far enough returns
// several.
const SwipeEvent kRight = SwipeEvent::step(1);
const SwipeEvent kLeft = SwipeEvent::step(-1);

// One call of the reader and the events expected from that call alone. x grows to the right and y
// grows upward; a lift is written as zero fingers at 0, 0.
struct Frame {
    int fingers;
    float x;
    float y;
    Events events;
};

// `sideways` and `vertical` are the finger counts that each direction listens to, and an empty one
// turns that direction off. `after` is the phase left by the last frame.
struct SwipeCase {
    const char* name;
    std::optional<int> sideways;
    std::optional<int> vertical;
    std::vector<Frame> frames;
    Phase after;
};

class SwipeReaderTest : public ::testing::TestWithParam<SwipeCase> {};

TEST_P(SwipeReaderTest, FramesGiveTheirEvents) {
    const SwipeCase& c = GetParam();
    SwipeReader reader;
    reader.sideways = c.sideways;
    reader.vertical = c.vertical;
    // The frames go to the same reader in order, since each one is judged by the state the earlier
    // ones left.
    for (std::size_t index = 0; index < c.frames.size(); ++index) {
        const Frame& frame = c.frames[index];
        SCOPED_TRACE(testing::Message() << "frame " << index);
        EXPECT_EQ(reader.frame(frame.fingers, frame.x, frame.y), frame.events);
    }
    EXPECT_EQ(reader.phase, c.after);
}

// Opening sets the anchor, and each 0.07 of travel from it is a step. In the back and forth case
// it opens at 0.56; 0.64 steps right and moves the anchor to 0.63, 0.55 steps left and returns it
// to 0.56, and 0.60 is too near for another. A finger joining or leaving shifts the position
// without a real swipe, so 0.56 to 0.80 with a fourth finger gives no steps. A refused gesture
// stays in `done` until the fingers lift, however far they travel, and a lift chooses only if a
// step was made.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeReaderTest,
    ::testing::Values(
        SwipeCase{"StepsRightThenLiftChooses",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.51f, {kOpen}}, {3, 0.72f, 0.51f, {kRight, kRight}},
                   {0, 0, 0, {kChoose}}},
                  Phase::idle},
        SwipeCase{"StepsLeft",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.44f, 0.50f, {kOpen}}, {3, 0.28f, 0.52f, {kLeft, kLeft}}},
                  Phase::sideways},
        SwipeCase{"BackAndForthStepsFromTheAnchor",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.50f, {kOpen}}, {3, 0.64f, 0.50f, {kRight}},
                   {3, 0.55f, 0.50f, {kLeft}}, {3, 0.60f, 0.50f, {}}},
                  Phase::sideways},
        SwipeCase{"OpenThenLiftWithoutAStepChoosesNothing",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.50f, {kOpen}}, {0, 0, 0, {}}},
                  Phase::idle},
        SwipeCase{"MostlyUpwardTravelIsNotSideways",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.60f, 0.62f, {}}, {3, 0.90f, 0.62f, {}}, {3, 0.20f, 0.62f, {}}},
                  Phase::done},
        SwipeCase{"RefusedGestureWaitsForTheFingersToLift",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.60f, 0.62f, {}}, {0, 0, 0, {}}, {3, 0.50f, 0.50f, {}},
                   {3, 0.56f, 0.50f, {kOpen}}},
                  Phase::sideways},
        SwipeCase{"EqualTravelBothWaysIsSideways",
                  3, 3,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.56f, {kOpen}}},
                  Phase::sideways},
        SwipeCase{"ShortTravelStaysLanded",
                  3, 3,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.54f, 0.57f, {}}, {3, 0.46f, 0.43f, {}}, {3, 0.54f, 0.57f, {}}},
                  Phase::landed},
        SwipeCase{"FourFingersUpOpens",
                  std::nullopt, 4,
                  {{4, 0.50f, 0.50f, {}}, {4, 0.50f, 0.59f, {kOpen}}, {4, 0.50f, 0.90f, {}}, {4, 0.90f, 0.90f, {}}},
                  Phase::done},
        SwipeCase{"FourFingersDownCloses",
                  std::nullopt, 4,
                  {{4, 0.50f, 0.50f, {}}, {4, 0.50f, 0.41f, {kClose}}, {4, 0.50f, 0.10f, {}}},
                  Phase::done},
        SwipeCase{"SidewaysWithTheVerticalCountIsRefused",
                  std::nullopt, 4,
                  {{4, 0.50f, 0.50f, {}}, {4, 0.60f, 0.50f, {}}, {4, 0.50f, 0.70f, {}}},
                  Phase::done},
        SwipeCase{"AFourthFingerRelandsOnTheVerticalCount",
                  3, 4,
                  {{3, 0.50f, 0.50f, {}}, {4, 0.40f, 0.40f, {}}, {4, 0.40f, 0.49f, {kOpen}}},
                  Phase::done},
        SwipeCase{"AFourthFingerThatIsNotFreeRefusesTheGesture",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {4, 0.40f, 0.40f, {}}, {3, 0.60f, 0.40f, {}}, {3, 0.90f, 0.40f, {}}},
                  Phase::done},
        SwipeCase{"FewerFingersThanLandedEndsTheLandedGesture",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {2, 0.60f, 0.50f, {}}},
                  Phase::idle},
        SwipeCase{"FourFingersLandNothingUntilThreeTouch",
                  3, std::nullopt,
                  {{4, 0.50f, 0.50f, {}}, {4, 0.70f, 0.50f, {}}, {3, 0.70f, 0.50f, {}}, {3, 0.76f, 0.50f, {kOpen}}},
                  Phase::sideways},
        SwipeCase{"AFingerJoiningMidSwipeGivesNoSteps",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.50f, {kOpen}}, {4, 0.80f, 0.50f, {}}, {4, 0.89f, 0.50f, {}}},
                  Phase::sideways},
        SwipeCase{"AnExtraFingerRestingAndLiftingGivesNoSteps",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.50f, {kOpen}}, {4, 0.80f, 0.50f, {}}, {4, 0.82f, 0.50f, {}},
                   {3, 0.57f, 0.50f, {}}, {3, 0.65f, 0.50f, {kRight}}, {0, 0, 0, {kChoose}}},
                  Phase::idle},
        SwipeCase{"LiftingMidSwipeAfterStepsChooses",
                  3, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.56f, 0.50f, {kOpen}}, {3, 0.64f, 0.50f, {kRight}},
                   {2, 0.64f, 0.50f, {kChoose}}, {2, 0.90f, 0.50f, {}}},
                  Phase::idle},
        SwipeCase{"NoFreeCountReadsNothing",
                  std::nullopt, std::nullopt,
                  {{3, 0.50f, 0.50f, {}}, {3, 0.80f, 0.50f, {}}, {4, 0.50f, 0.90f, {}}},
                  Phase::idle}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwipeReaderAnchor, StepsMoveTheAnchorByWholeStepsOnly) {
    SwipeReader reader;
    reader.sideways = 3;
    reader.frame(3, 0.50f, 0.50f);
    EXPECT_EQ(reader.frame(3, 0.56f, 0.51f), Events{kOpen});
    EXPECT_FLOAT_EQ(reader.anchor, 0.56f);
    reader.frame(3, 0.72f, 0.51f);
    // Compared with a tolerance because the anchor is the result of float arithmetic.
    EXPECT_NEAR(reader.anchor, 0.70f, 1e-5);
    EXPECT_TRUE(reader.moved);
}

// Four is the vertical count, so the landed gesture starts over with it. The origin must move to
// the new position too, or the jump from 0.50 to 0.40 would count as travel that no finger made.
TEST(SwipeReaderAnchor, AFourthFingerRelandsAtTheNewMean) {
    SwipeReader reader;
    reader.sideways = 3;
    reader.vertical = 4;
    reader.frame(3, 0.50f, 0.50f);
    reader.frame(4, 0.40f, 0.45f);
    EXPECT_EQ(reader.phase, Phase::landed);
    EXPECT_EQ(reader.count, 4);
    EXPECT_FLOAT_EQ(reader.originX, 0.40f);
    EXPECT_FLOAT_EQ(reader.originY, 0.45f);
}

}  // namespace
}  // namespace norvale
