/*
 * Checks the choice of a tab by its label on plain strings, without any window. Each row of the
 * table is one test, which asks pick twice with the same labels, title and position, once for
 * switching and once for closing. When several labels match and the position does not decide,
 * switching settles for the first candidate and closing gives no index.
 */
#include "System/AXTabs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace norvale {
namespace {

using AXTabs::Purpose;

struct PickCase {
    const char* name;
    std::vector<std::string> labels;
    std::string title;
    // Positions count tabs from 1 while the two expected results are indices from 0, so position 3
    // goes with index 2.
    std::optional<int> position;
    std::optional<std::size_t> forSwitching;
    std::optional<std::size_t> forClosing;
};

class AXTabsPick : public testing::TestWithParam<PickCase> {};

TEST_P(AXTabsPick, TakesTheWantedTab) {
    const PickCase& test = GetParam();
    EXPECT_EQ(AXTabs::pick(test.labels, test.title, test.position, Purpose::switching), test.forSwitching);
    EXPECT_EQ(AXTabs::pick(test.labels, test.title, test.position, Purpose::closing), test.forClosing);
}

// The first and the last label are both candidates for "Inbox", so only a position on one of them
// settles which is meant.
const std::vector<std::string> kInboxes{"Inbox (3)", "Docs", "Inbox"};

INSTANTIATE_TEST_SUITE_P(
    Cases, AXTabsPick,
    testing::Values(
        PickCase{"SeveralCandidatesWithoutPosition", kInboxes, "Inbox", std::nullopt, 0, std::nullopt},
        PickCase{"PositionOnACandidate", kInboxes, "Inbox", 3, 2, 2},
        PickCase{"PositionOnATabThatDoesNotMatch", kInboxes, "Inbox", 2, 0, std::nullopt},
        PickCase{"PositionZeroIsIgnored", kInboxes, "Inbox", 0, 0, std::nullopt},
        PickCase{"PositionPastTheStripIsIgnored", kInboxes, "Inbox", 4, 0, std::nullopt},
        PickCase{"SingleCandidate", kInboxes, "Docs", std::nullopt, 1, 1},
        PickCase{"SingleCandidateWhateverThePosition", kInboxes, "Docs", 1, 1, 1},
        PickCase{"CutLabel", {"Mail", "Quarterly report"}, "Quarterly report for the board", std::nullopt, 1, 1},
        PickCase{"NoCandidate", kInboxes, "Calendar", 2, std::nullopt, std::nullopt},
        PickCase{"EmptyLabelMatchesOnlyAnEmptyTitle", {"", "Docs"}, "Docs", std::nullopt, 1, 1},
        PickCase{"EmptyTitleMatchesEveryTab", {"", "Docs"}, "", std::nullopt, 0, std::nullopt},
        PickCase{"EmptyTitleWithPosition", {"", "Docs"}, "", 2, 1, 1},
        PickCase{"EmptyStrip", {}, "Docs", 1, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvale
