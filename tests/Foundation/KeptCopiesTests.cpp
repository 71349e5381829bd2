/*
 * Checks how copies of unreadable data are named, limited in number and written to disk. The
 * planning tests pass in a key, a moment and the names already taken, so neither a clock nor
 * storage is involved; the file test then writes real copies into a temporary folder. One fixed
 * moment serves most of the calls, which forces copies of the same second to be told apart by a
 * numeric suffix.
 */
#include "Foundation/KeptCopies.h"

#include "Foundation/Dates.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace norvale {
namespace {

// 2026-01-02 03:04:05 UTC.
const double kMoment = *dates::parseIso8601("2026-01-02T03:04:05Z");

TEST(KeptCopies, ACopyIsStampedAndNeverTakesANameInUse) {
    struct Case {
        const char* what;
        std::vector<std::string> taken;
        std::string name;
    };
    // The suffix goes one past the highest in use, not into the first gap: with only -4 left, the
    // next is -5, so the number still tells which copy is newer.
    const Case cases[] = {
        {"the first copy", {"pins", "closedTabs"}, "pins.unreadable-20260102T030405Z"},
        {"a second in the same second", {"pins", "pins.unreadable-20260102T030405Z"}, "pins.unreadable-20260102T030405Z-2"},
        {"a third",
         {"pins.unreadable-20260102T030405Z", "pins.unreadable-20260102T030405Z-2"},
         "pins.unreadable-20260102T030405Z-3"},
        {"another key's copy is no obstacle", {"pinsX.unreadable-20260102T030405Z"}, "pins.unreadable-20260102T030405Z"},
        {"after the first of a second was dropped", {"pins.unreadable-20260102T030405Z-4"},
         "pins.unreadable-20260102T030405Z-5"},
    };
    for (const Case& c : cases) {
        auto plan = KeptCopies::plan("pins", kMoment, c.taken);
        EXPECT_EQ(plan.name, c.name) << c.what;
        EXPECT_TRUE(plan.dropped.empty()) << c.what;
    }
}

TEST(KeptCopies, AtMostFiveAreKeptAndTheOldestGoFirst) {
    // Seven of these are copies of pins; the new one makes eight, so three must go. Here -2 is
    // dropped while -10 stays, which holds only if the suffixes are compared as numbers, not as
    // text.
    const std::vector<std::string> taken = {
        "pins",
        "pins.unreadable-20260101T000000Z-10",
        "pins.unreadable-20260101T000000Z-2",
        "pins.unreadable",  // an earlier version's single copy
        "pins.unreadable-20260101T000000Z",
        "pins.unreadable-20260102T000000Z",
        "pins.unreadable-20260102T010000Z",
        "pins.unreadable-20260102T020000Z",
        "closedTabs.unreadable-20200101T000000Z",
    };
    auto plan = KeptCopies::plan("pins", kMoment, taken);
    EXPECT_EQ(plan.name, "pins.unreadable-20260102T030405Z");
    EXPECT_EQ(plan.dropped, (std::vector<std::string>{"pins.unreadable", "pins.unreadable-20260101T000000Z",
                                                      "pins.unreadable-20260101T000000Z-2"}));
    // A clock set back never drops the copy being made.
    auto behind = KeptCopies::plan("pins", *dates::parseIso8601("2020-01-01T00:00:00Z"), taken);
    EXPECT_EQ(behind.dropped.size(), 3u);
    // The 2020 stamp is earlier than every stamp on a pins copy, so dropping strictly by date
    // would take the new copy too.
    EXPECT_EQ(std::ranges::count(behind.dropped, behind.name), 0);
}

TEST(KeptCopies, AFileIsKeptBesideItsOriginal) {
    auto folder = ownTemporary("kept-copies-test");
    // Copies left by an earlier run would count towards the five.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "saved-windows.json").string();
    // Seven copies at one moment overrun the limit by two, so the contents of rounds 0 and 1 are
    // gone at the end.
    for (int round = 0; round < 7; ++round) {
        const std::string bytes = "damaged " + std::to_string(round);
        auto kept = KeptCopies::keepFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                                         kMoment);
        ASSERT_TRUE(kept) << kept.error().description;
    }
    std::vector<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(entry.path());
        contents.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }
    // A directory is listed in no particular order.
    std::ranges::sort(contents);
    EXPECT_EQ(contents, (std::vector<std::string>{"damaged 2", "damaged 3", "damaged 4", "damaged 5", "damaged 6"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace norvale
