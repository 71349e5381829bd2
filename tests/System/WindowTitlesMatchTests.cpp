/*
 * Checks how `WindowTitles::match` pairs listed windows with windows of the accessibility tree,
 * and how `WindowTitles::beginsWith` compares the start of titles. Both are called directly on
 * values from tables, with no desktop involved. Match rows name partners by their position in the
 * tree; the test turns these positions into the windows themselves before comparing.
 */
#include "System/WindowTitles.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace norvale {
namespace {

using WindowTitles::ListedWindow;

Rect frame(double x, double y, double width, double height) { return Rect{{x, y}, {width, height}}; }

struct Tree {
    Rect frame;
    std::string title;
};

// One pairing problem. A listed id that is absent from `expected` must stay unpaired, so an empty
// map means that no pair may be made.
struct MatchCase {
    const char* name;
    std::vector<ListedWindow> listed;
    std::vector<Tree> tree;
    // Listed id to the position of its partner in `tree`.
    std::map<std::int64_t, std::size_t> expected;
};

// Gives each window a distinct node, its position plus one. Without it, two windows with equal
// title and frame would compare equal, and a pick of the wrong one would go unnoticed.
std::vector<AXWindow> windowsOf(const std::vector<Tree>& tree) {
    std::vector<AXWindow> windows;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        windows.push_back(AXWindow{.element = {.pid = 7, .node = i + 1}, .title = tree[i].title, .frame = tree[i].frame});
    }
    return windows;
}

class WindowTitlesMatch : public testing::TestWithParam<MatchCase> {};

// The rows fit this score: 3 for a title that begins with the listed one, 2 for a frame less than
// 6 points off, minus the distance divided by 1000. The distance adds up the differences in x, y,
// width and height. A window that is neither titled nor near is no candidate.
TEST_P(WindowTitlesMatch, PairsListedWindowsWithTreeWindows) {
    const MatchCase& test = GetParam();
    auto windows = windowsOf(test.tree);
    std::map<std::int64_t, AXWindow> expected;
    for (auto [id, position] : test.expected) expected.emplace(id, windows[position]);

    EXPECT_EQ(WindowTitles::match(test.listed, windows), expected);
}

// Stands for a listed window without a frame. It is far from the tree frames used with it, for
// instance 1600 points from (100, 100, 800, 600), so such a window can pair by title alone.
const Rect kZero{};

// "SixPointsOff" adds up 3 + 1 + 1 + 1 = 6, which is no longer near. A titled window 300 points
// off scores 3 - 0.3 = 2.7 and beats a near one with 2; at 1001 points it has 1.999 and loses; at
// exactly 1000 both have 2 and the earlier one wins. With negative sizes, x 100 and width -800
// span from -700, as in the tree. In "EqualTitlesWithoutFrames", the small window scores 3 - 0.7 =
// 2.3 against 3 - 2.4 = 0.6, so id 1 takes it and id 2 gets what is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTitlesMatch,
    testing::Values(
        MatchCase{"TitledWithoutFrame",
                  {{1, kZero, "Inbox"}},
                  {{frame(100, 100, 800, 600), "Mail"}, {frame(300, 200, 800, 600), "Inbox - Mail"}},
                  {{1, 1}}},
        MatchCase{"NearWithoutTitle",
                  {{1, frame(10, 10, 800, 600), ""}},
                  {{frame(400, 10, 800, 600), "Far"}, {frame(12, 11, 801, 600), "Close by"}},
                  {{1, 1}}},
        MatchCase{"SixPointsOffIsNotNear",
                  {{1, frame(0, 0, 800, 600), ""}},
                  {{frame(3, 1, 801, 599), "Window"}},
                  {}},
        MatchCase{"EmptyActiveTitleIsNeverTitled",
                  {{1, kZero, ""}},
                  {{frame(100, 100, 800, 600), "Inbox"}},
                  {}},
        MatchCase{"ActiveTitleLongerThanTreeTitleIsNotTitled",
                  {{1, kZero, "Inbox - Mail"}},
                  {{frame(100, 100, 800, 600), "Inbox"}},
                  {}},
        MatchCase{"NearAndTitledBeatsTitledOnly",
                  {{1, frame(0, 0, 800, 600), "Docs"}},
                  {{frame(500, 500, 800, 600), "Docs - One"}, {frame(1, 0, 800, 600), "Docs - Two"}},
                  {{1, 1}}},
        MatchCase{"TitledOnlyBeatsNearOnly",
                  {{1, frame(0, 0, 800, 600), "Docs"}},
                  {{frame(0, 0, 800, 600), "Mail"}, {frame(300, 0, 800, 600), "Docs"}},
                  {{1, 1}}},
        MatchCase{"TitledOnlyLosesToNearOnlyFromAThousandPointsOff",
                  {{1, frame(0, 0, 800, 600), "Docs"}},
                  {{frame(0, 0, 800, 600), "Mail"}, {frame(1001, 0, 800, 600), "Docs"}},
                  {{1, 0}}},
        MatchCase{"EqualScoresGoToTheEarlierWindow",
                  {{1, frame(0, 0, 800, 600), "Docs"}},
                  {{frame(1000, 0, 800, 600), "Docs"}, {frame(0, 0, 800, 600), "Mail"}},
                  {{1, 0}}},
        MatchCase{"IdenticalWindowsGoToTheEarlierOne",
                  {{1, frame(0, 0, 800, 600), "Docs"}},
                  {{frame(0, 0, 800, 600), "Docs"}, {frame(0, 0, 800, 600), "Docs"}},
                  {{1, 0}}},
        MatchCase{"NegativeSizesCountFromTheOtherEdge",
                  {{1, frame(100, 600, -800, -600), ""}},
                  {{frame(-700, 0, 800, 600), "Window"}},
                  {{1, 0}}},
        MatchCase{"NoTreeWindowsNoPairs", {{1, frame(0, 0, 800, 600), "Docs"}}, {}, {}},
        MatchCase{"EqualTitlesWithoutFramesGoSmallestFirst",
                  {{1, kZero, "Inbox"}, {2, kZero, "Inbox"}},
                  {{frame(500, 500, 800, 600), "Inbox - 1"}, {frame(0, 0, 400, 300), "Inbox - 2"}},
                  {{1, 1}, {2, 0}}},
        MatchCase{"EarlierListedWindowKeepsItsPick",
                  // The first listed window takes the docs window by title; the second, which fits it by
                  // frame and title, is left with the near window.
                  {{1, kZero, "Docs"}, {2, frame(0, 0, 800, 600), "Docs"}},
                  {{frame(0, 0, 800, 600), "Docs"}, {frame(2, 2, 800, 600), "Mail"}},
                  {{1, 0}, {2, 1}}},
        MatchCase{"EachTreeWindowPairsOnce",
                  {{1, kZero, "Docs"}, {2, kZero, "Docs"}},
                  {{frame(0, 0, 800, 600), "Docs"}},
                  {{1, 0}}}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// `text` is the longer title being examined and `head` the beginning looked for in it; swapping
// them changes the answer.
struct PrefixCase {
    const char* name;
    std::string text;
    std::string head;
    bool begins;
};

class WindowTitlesBeginsWith : public testing::TestWithParam<PrefixCase> {};

TEST_P(WindowTitlesBeginsWith, ComparesWholeCharacters) {
    EXPECT_EQ(WindowTitles::beginsWith(GetParam().text, GetParam().head), GetParam().begins);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowTitlesBeginsWith,
    testing::Values(PrefixCase{"PlainPrefix", "Inbox (3)", "Inbox", true},
                    PrefixCase{"EmptyHead", "Inbox", "", true},
                    PrefixCase{"LongerHead", "Inbox", "Inbox (3)", false},
                    // "é" written as e plus a combining accent does not begin with a bare "e".
                    PrefixCase{"HeadEndingInsideACharacter", "e\u0301t\u00e9", "e", false},
                    PrefixCase{"CanonicallyEqualCharacters", "e\u0301t\u00e9 - Mail", "\u00e9t\u00e9", true},
                    // The Kelvin sign is canonically "K": a character outside ASCII can equal one inside it.
                    PrefixCase{"CharacterOutsideASCIIEqualToAnASCIIOne", "\u212Aelvin - Mail", "Kelvin", true},
                    PrefixCase{"CaseMatters", "inbox", "Inbox", false}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvale
