// The log section: the program's own messages of the last minutes, one line each, from the system's log.

#include "ReportFixture.h"

#include "Runtime/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace norvale {
namespace {

using ::testing::ElementsAre;
using Entry = UnifiedLog::Entry;
using Kind = UnifiedLog::Kind;
using Level = UnifiedLog::Level;

// 2026-01-01 13:03:07.250 UTC: 14:03:07.250 in the fixture's zone, one hour east.
constexpr double kAfternoon = 1767225600 + 13 * 3600 + 3 * 60 + 7.25;

// The entry under test and the line it must give; an empty optional means the entry is left out of
// the report.
struct LineCase {
    const char* name;
    Entry entry;
    std::optional<std::string> line;
};

// Deriving from ReportFixture matters even though no simulated log is read: its constructor sets
// the time zone that the expected clock times rely on.
class LogLine : public ReportFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LogLine, ShowsTimeLevelCategoryAndMessage) {
    EXPECT_EQ(DiagnosticReport::logLine(GetParam().entry), GetParam().line);
}

// The time, subsystem and category stay fixed, so a case differs only by level and text. The
// default text starts with the category's own name, which is why "Pictures" stands twice in the
// expected line.
Entry message(Level level, std::string text = "Pictures: 3 of 4 windows in 41 ms, 512 KB kept") {
    return Entry{Kind::message, level, kAfternoon, kBundleIdentifier, "Pictures", std::move(text)};
}

// Error and fault stand out in capitals, an undefined level reads as a dash, and a debug message
// gives no line. Activities and signposts give none either, though their level is notice.
// Milliseconds are cut, not rounded: 0.9999 s past midnight UTC reads 01:00:00.999, where rounding
// would move on to the next second.
INSTANTIATE_TEST_SUITE_P(
    Levels, LogLine,
    ::testing::Values(
        LineCase{"Notice", message(Level::notice), "14:03:07.250 note [Pictures] Pictures: 3 of 4 windows in 41 ms, 512 KB kept"},
        LineCase{"Info", message(Level::info, "x"), "14:03:07.250 info [Pictures] x"},
        LineCase{"Error", message(Level::error, "x"), "14:03:07.250 ERROR [Pictures] x"},
        LineCase{"Fault", message(Level::fault, "x"), "14:03:07.250 FAULT [Pictures] x"},
        LineCase{"Undefined", message(Level::undefined, "x"), "14:03:07.250 - [Pictures] x"},
        LineCase{"Debug", message(Level::debug, "x"), std::nullopt},
        LineCase{"LineFeedsKept", message(Level::notice, "one\ntwo"), "14:03:07.250 note [Pictures] one\ntwo"},
        LineCase{"MillisecondsAreCut", Entry{Kind::message, Level::info, 1767225600 + 0.9999, "s", "c", "m"},
                 "01:00:00.999 info [c] m"},
        LineCase{"Activity", Entry{Kind::activity, Level::notice, kAfternoon, kBundleIdentifier, "Pictures", "x"}, std::nullopt},
        LineCase{"Signpost", Entry{Kind::signpost, Level::notice, kAfternoon, kBundleIdentifier, "Pictures", "x"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Feeds recentLog from two places: entries added to the simulated system log, and what Logger
// writes, which goes to the shared LogStore.
class RecentLog : public ReportFixture {
protected:
    sim::SimUnifiedLog& systemLog() { return mac.services().unifiedLog(); }
    // An entry of the program's subsystem `ago` seconds before now.
    void logged(double ago, std::string text, Level level = Level::notice) {
        // A negative `ago` stamps the entry after now; the time-order test uses that.
        systemLog().add(Entry{Kind::message, level, loop.now() - ago, kBundleIdentifier, "Chain", std::move(text)});
    }
    // The shared store outlives a single test, so lines logged by an earlier one would otherwise
    // turn up here.
    void SetUp() override { LogStore::shared().clear(); }
};

TEST_F(RecentLog, NoMessageOfTheProgramGivesNoEntries) {
    // Each of the three entries fails one filter: a foreign subsystem, an age of 1860 s against
    // the 1800 s asked for, and the debug level. With nothing left the result is one line saying
    // so, not an empty list.
    systemLog().add(Entry{Kind::message, Level::notice, loop.now() - 5, "com.example.other", "x", "someone else's"});
    logged(31 * 60, "too old");
    logged(5, "a debug line", Level::debug);
    EXPECT_THAT(DiagnosticReport::recentLog(30, 300), ElementsAre("No entries"));
}

TEST_F(RecentLog, KeepsTheLastLinesOldestFirst) {
    // The ages run from 1500 s down to 1051 s, inside the 30 minutes, so only the limit of 300
    // cuts: 450 - 300 leaves message 150 as the first.
    for (int index = 0; index < 450; ++index) logged(1500 - index, "message " + std::to_string(index));
    auto lines = DiagnosticReport::recentLog(30, 300);
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_TRUE(lines.front().ends_with("note [Chain] message 150")) << lines.front();
    EXPECT_TRUE(lines.back().ends_with("note [Chain] message 449")) << lines.back();
}

TEST_F(RecentLog, ListsWhatTheProgramsLoggersWrote) {
    // Virtual time starts at midnight UTC, and a Logger line carries the loop's time, so this puts
    // the message at 13:03:07.250 UTC, shown an hour later.
    loop.advance(13 * 3600 + 3 * 60 + 7.25);
    Logger(kBundleIdentifier, "Pictures").notice("Pictures: {} of {} windows in {} ms, {} KB kept", 3, 4, 41, 512);
    Logger("com.example.other", "Pictures").notice("not the program's");
    EXPECT_THAT(DiagnosticReport::recentLog(30, 300),
                ElementsAre("14:03:07.250 note [Pictures] Pictures: 3 of 4 windows in 41 ms, 512 KB kept"));
}

TEST_F(RecentLog, TheProgramsLinesAndTheSystemsOwnComeInTimeOrder) {
    loop.advance(60);
    // The first and third lines come from the system's log and the second from Logger. Joining the
    // two sources one after the other would put "logged now" at an end; sorting by time puts it in
    // the middle.
    logged(30, "added earlier");
    Logger(kBundleIdentifier, "Chain").notice("logged now");
    logged(-1, "added later");
    auto lines = DiagnosticReport::recentLog(30, 300);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with("added earlier"));
    EXPECT_TRUE(lines[1].ends_with("logged now"));
    EXPECT_TRUE(lines[2].ends_with("added later"));
}

TEST_F(RecentLog, ReadsTheSubsystemTheProgramsLoggersWriteUnderWhateverTheBundleSays) {
    // First the bundle has no identifier, then a different one. In both rounds the log is still
    // looked up under kBundleIdentifier, the name the loggers are given.
    const std::optional<std::string> identifiers[] = {std::nullopt, std::string("com.example.Renamed")};
    for (const auto& identifier : identifiers) {
        SCOPED_TRACE(identifier.value_or("no identifier"));
        // Without this the second round would find the first round's line too and count two. The
        // system log is not cleared, so by then it holds two foreign entries, and neither may be
        // listed.
        LogStore::shared().clear();
        mac.services().systemInfo().change([&](auto& machine) {
            if (identifier) machine.bundleInfo["CFBundleIdentifier"] = *identifier;
            else machine.bundleInfo.erase("CFBundleIdentifier");
        });
        Logger(kBundleIdentifier, "Chain").notice("the program's own");
        systemLog().add(Entry{Kind::message, Level::error, loop.now(), "com.velmoor.Norvale", "Chain", "another's"});
        auto lines = DiagnosticReport::recentLog(30, 300);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines.front().ends_with(" note [Chain] the program's own")) << lines.front();
    }
}

TEST_F(RecentLog, ALogThatCannotBeReadSaysSo) {
    logged(5, "there");
    // An entry is there to be found, yet the failure replaces the list with one fixed sentence;
    // the reason "not permitted" is not passed on.
    systemLog().setFailure("not permitted");
    EXPECT_THAT(DiagnosticReport::recentLog(30, 300), ElementsAre("The log could not be read."));
}

}  // namespace
}  // namespace norvale
