// Crash and hang summaries: hand-made reports in the system's format, the fields the summary reads and
// every way a field can be missing or of another kind, and the search of the report folders.

#include "ReportFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <string>
#include <vector>

namespace norvale {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using nlohmann::json;

// Joins the two parts as a report file has them: the header on one line, a line feed, then the
// body, which is indented and so spans many lines. The file name is fixed, so the first line of a
// readable summary is "Norvale-x.ips".
std::vector<std::string> summary(const json& header, const json& body, int frames = 12) {
    return DiagnosticReport::summarizeCrash(header.dump() + "\n" + body.dump(2), "Norvale-x.ips", frames);
}

// Gives "Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000" when the body has no usable capture
// time.
const json kHeader = {{"app_version", "1.0"}, {"build_version", "100"}, {"timestamp", "2026-01-01 10:15:02.00 +0000"}};

// Makes threads without frames, so that a summary shows only which thread was picked. With
// threads(3, 1) the second of three is marked; the default of -1 equals no index and marks none.
json threads(int count, int triggered = -1) {
    json list = json::array();
    for (int index = 0; index < count; ++index) {
        list.push_back({{"id", index}, {"frames", json::array()}});
        if (index == triggered) list.back()["triggered"] = true;
    }
    return list;
}

TEST(SummarizeCrash, ACrashReport) {
    // The frames show the forms a frame line can take: symbol with its location, image with its
    // offset when there is no symbol, and "?" when the image has no name to show.
    EXPECT_THAT(DiagnosticReport::summarizeCrash(crashFixture("Norvale-crash.ips"), "Norvale-crash.ips", 12),
                ElementsAre("Norvale-crash.ips", "Norvale 1.0 (100), 2026-01-01 10:14:58",
                            "Exception: EXC_BREAKPOINT (SIGTRAP)", "Termination: Trace/BPT trap: 5",
                            "Exception backtrace: 0   CoreFoundation   0x0000000189f3a2ec __exceptionPreprocess + 176 | "
                            "1   libobjc.A.dylib   0x0000000189a1e788 objc_exception_throw + 60 | "
                            "2   Norvale   0x0000000104a1c2d4 norvale::TabStore::refresh() + 412",
                            "Thread 0, com.apple.main-thread", "  0 Norvale  norvale::TabStore::refresh() + 412",
                            "  1 Norvale  norvale::TryRun::work() + 36", "  2 CoreFoundation + 30212", "  3 ? + 7724"));
}

// The name becomes the end of the test's name, where GoogleTest takes only letters, digits and
// underscores.
struct UnreadableCase {
    const char* name;
    std::string text;
};

class UnreadableReport : public ::testing::TestWithParam<UnreadableCase> {};

// The single line replaces the whole summary: no version line made of question marks may follow
// the file name.
TEST_P(UnreadableReport, IsNamedAsOneTheProgramCannotRead) {
    EXPECT_THAT(DiagnosticReport::summarizeCrash(GetParam().text, "Norvale-x.ips", 12),
                ElementsAre("Norvale-x.ips: not a crash report Norvale can read"));
}

// Both parts must parse and both must be objects. "[1, 2]" and "\"text\"" are valid JSON and are
// still refused, whereas two empty objects count as a readable report, as NothingKnown below
// shows. The brackets of NestedTooDeep balance, so it is the depth of 100000 that has to be turned
// down, before recursion on it could exhaust the stack.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableReport,
    ::testing::Values(UnreadableCase{"CutShort", crashFixture("Norvale-cut-short.ips")},
                      UnreadableCase{"BodyIsNotJson", crashFixture("Norvale-text-body.ips")},
                      UnreadableCase{"HeaderWithNothingAfterIt", kHeader.dump() + "\n"},
                      UnreadableCase{"NoLineFeed", kHeader.dump()},
                      UnreadableCase{"HeaderIsAnArray", "[1, 2]\n{}"},
                      UnreadableCase{"BodyIsAString", kHeader.dump() + "\n\"text\""},
                      UnreadableCase{"HeaderIsNotJson", "Process: Norvale\n{}"},
                      UnreadableCase{"Empty", ""},
                      UnreadableCase{"NestedTooDeep", kHeader.dump() + "\n{\"a\":" + std::string(100000, '[') +
                                                          std::string(100000, ']') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A header and body with the lines they should give. A value of the wrong kind counts as missing:
// an app_version of 1 prints "?", a captureTime of 5 falls back to the timestamp, and an exception
// that is a string leaves its line out.
struct FieldCase {
    const char* name;
    json header;
    json body;
    std::vector<std::string> lines;  // after the file name
};

// The cases fix how the thread is chosen. A numeric faultingThread decides alone: 2 beats a
// triggered thread 0, and 5 of three threads, -1 or a huge number gives no thread line, even when
// another thread is triggered. Only when it is absent or no number does the first triggered thread
// count, and after that thread 0.
class SummaryFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SummaryFields, ReadEachFieldOnlyWhenItIsOfItsKind) {
    // The file name heads every readable summary, so the cases list only what follows it.
    std::vector<std::string> expected{"Norvale-x.ips"};
    expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
    EXPECT_THAT(summary(GetParam().header, GetParam().body), ElementsAreArray(expected));
}

// The backtrace is the first text in its array, with empty lines dropped, at most six lines joined
// by " | ", and 600 characters in all: 500 + 3 + 97 in LongBacktrace. In Frames, image 1 has no
// name and images 2 and -1 do not exist, so all three print "?". A symbol of 5 is no text, so that
// frame falls back to its imageOffset of 12 and its symbolLocation is not used. An entry that is
// no object keeps its number and prints "?".
INSTANTIATE_TEST_SUITE_P(
    Fields, SummaryFields,
    ::testing::Values(
        FieldCase{"NothingKnown", json::object(), json::object(), {"Norvale ? (?), ?"}},
        FieldCase{"TimestampWhenNoCaptureTime", kHeader, {{"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"CaptureTimeOfAnotherKind", kHeader, {{"captureTime", 5}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"VersionsOfAnotherKind", {{"app_version", 1}, {"build_version", true}}, json::object(),
                  {"Norvale ? (?), ?"}},
        FieldCase{"ExceptionWithoutSignal", kHeader, {{"exception", {{"type", "EXC_BAD_ACCESS"}}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Exception: EXC_BAD_ACCESS"}},
        FieldCase{"ExceptionWithoutType", kHeader, {{"exception", {{"signal", "SIGSEGV"}}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Exception: ? (SIGSEGV)"}},
        FieldCase{"ExceptionOfAnotherKind", kHeader, {{"exception", "EXC_CRASH"}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"TerminationWithoutIndicator", kHeader, {{"termination", {{"code", 9}}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"BacktracesWithoutText", kHeader, {{"asiBacktraces", {1, 2}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"FirstTextBacktrace", kHeader, {{"asiBacktraces", {3, "a\n\nb", "c"}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Exception backtrace: a | b"}},
        FieldCase{"TenLineBacktrace", kHeader,
                  {{"asiBacktraces", {"l0\nl1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9"}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Exception backtrace: l0 | l1 | l2 | l3 | l4 | l5"}},
        FieldCase{"LongBacktrace", kHeader,
                  {{"asiBacktraces", {std::string(500, 'a') + "\n" + std::string(500, 'b')}}, {"threads", json::array()}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000",
                   "Exception backtrace: " + std::string(500, 'a') + " | " + std::string(97, 'b')}},
        FieldCase{"FaultingThreadWinsOverTriggered", kHeader, {{"faultingThread", 2}, {"threads", threads(3, 0)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Thread 2"}},
        FieldCase{"FaultingThreadPastTheEnd", kHeader, {{"faultingThread", 5}, {"threads", threads(3, 0)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"NegativeFaultingThread", kHeader, {{"faultingThread", -1}, {"threads", threads(3)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"HugeFaultingThread", kHeader, {{"faultingThread", 18446744073709551615ull}, {"threads", threads(3)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"FaultingThreadOfAnotherKind", kHeader, {{"faultingThread", "2"}, {"threads", threads(3, 1)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Thread 1"}},
        FieldCase{"FirstTriggeredThread", kHeader, {{"threads", threads(3, 1)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Thread 1"}},
        FieldCase{"NoThreadMarked", kHeader, {{"threads", threads(3)}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Thread 0"}},
        FieldCase{"ThreadsOfAnotherKind", kHeader, {{"threads", {{"id", 1}}}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000"}},
        FieldCase{"ThreadThatIsNoObject", kHeader, {{"threads", {7}}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Thread 0"}},
        FieldCase{"Frames", kHeader,
                  {{"usedImages", {{{"name", "Norvale"}}, {{"size", 4}}}},
                   {"threads",
                    {{{"queue", "ScriptRunner"},
                      {"frames",
                       {{{"imageIndex", 0}, {"symbol", "main"}, {"symbolLocation", 60}},
                        {{"imageIndex", 0}, {"symbol", "start"}},
                        {{"imageIndex", 1}, {"imageOffset", 4096}},
                        {{"imageIndex", 2}, {"imageOffset", 8}},
                        {{"imageIndex", -1}},
                        {{"imageIndex", 0}, {"symbol", 5}, {"imageOffset", 12}, {"symbolLocation", 3}},
                        "not a frame"}}}}}},
                  {"Norvale 1.0 (100), 2026-01-01 10:15:02.00 +0000", "Thread 0, ScriptRunner", "  0 Norvale  main + 60",
                   "  1 Norvale  start", "  2 ? + 4096", "  3 ? + 8", "  4 ?", "  5 Norvale + 12", "  6 ?"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SummarizeCrash, CutsLongSymbolsAndListsTheTopFrames) {
    json frames = json::array();
    // Thirteen frames are one more than the default limit of 12, and 300 characters are well over
    // the 160 kept of a symbol.
    for (int index = 0; index < 13; ++index) frames.push_back({{"imageIndex", 0}, {"symbol", std::string(300, 's')}});
    // The extra braces matter: nlohmann reads a list of pairs that each start with a string as an
    // object, and one more level around it as an array.
    auto lines = summary(kHeader, {{"usedImages", {{{"name", "Norvale"}}}}, {"threads", {{{"frames", frames}}}}});
    // Three lines come before the frames: file name, version and thread. That makes lines[3] the
    // first frame, and the last is numbered 11.
    ASSERT_EQ(lines.size(), 3u + 12u);
    EXPECT_EQ(lines[3], "  0 Norvale  " + std::string(160, 's'));
    EXPECT_EQ(lines.back(), "  11 Norvale  " + std::string(160, 's'));
    EXPECT_EQ(summary(kHeader, {{"usedImages", {{{"name", "Norvale"}}}}, {"threads", {{{"frames", frames}}}}}, 2).size(),
              3u + 2u);
}

TEST(SummarizeCrash, CountsCharactersNotBytes) {
    // Each "é" is two bytes and one character.
    std::string symbol;
    for (int index = 0; index < 200; ++index) symbol += "\xC3\xA9";
    // The capture time is 20 characters long and is cut to 19, which keeps one "é". A cut after 19
    // bytes would split that character in two.
    auto lines = summary({{"timestamp", "x"}}, {{"captureTime", "2026-01-01 10:14:5\xC3\xA9\xC3\xA9"},
                                                {"threads", {{{"frames", {{{"symbol", symbol}}}}}}}});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "Norvale ? (?), 2026-01-01 10:14:5\xC3\xA9");
    std::string cut;
    // 160 characters are 320 bytes here, so a limit counted in bytes would keep only half of them.
    for (int index = 0; index < 160; ++index) cut += "\xC3\xA9";
    EXPECT_EQ(lines[3], "  0 ?  " + cut);
}

class RecentCrashes : public ReportFixture {
protected:
    // Seconds in a day. The reports below are placed by age, counted back from now.
    static constexpr double kDay = 86400;
};

TEST_F(RecentCrashes, NoneInTheLastDays) {
    EXPECT_THAT(DiagnosticReport::recentCrashes(14, 3), ElementsAre("None in the last 14 days"));
}

TEST_F(RecentCrashes, SummarisesTheNewestOfEveryFolderNewestFirst) {
    // The ages are 5, 1, 2, 3 and 13 days, spread over three folders and placed out of order, so
    // the result is right only if the folders are merged before sorting. The crash report, at 5
    // days, comes fourth and is left out when the limit is 3.
    placeReport(reportsFolder(), "Norvale-crash.ips", crashFixture("Norvale-crash.ips"), 5 * kDay);
    placeReport(reportsFolder("Library/Logs/DiagnosticReports/Retired"), "Norvale-cut-short.ips",
                crashFixture("Norvale-cut-short.ips"), 1 * kDay);
    placeReport(systemReportsFolder(), "Norvale-main-thread.hang", crashFixture("Norvale-main-thread.hang"), 2 * kDay);
    placeReport(reportsFolder(), "Norvale-text-body.ips", crashFixture("Norvale-text-body.ips"), 3 * kDay);
    placeReport(reportsFolder(), "Norvale-old.spin", "spin", 13 * kDay);

    // Each report is preceded by an empty line. A hang report adds its name only; its contents are
    // not summarised.
    EXPECT_THAT(DiagnosticReport::recentCrashes(14, 3),
                ElementsAre("5 in the last 14 days, newest 3 below", "",
                            "Norvale-cut-short.ips: not a crash report Norvale can read", "", "Norvale-main-thread.hang", "",
                            "Norvale-text-body.ips: not a crash report Norvale can read"));
    auto all = DiagnosticReport::recentCrashes(14, 5);
    EXPECT_EQ(all.front(), "5 in the last 14 days");
    EXPECT_EQ(all[8], "Norvale-crash.ips");
    EXPECT_EQ(all.back(), "Norvale-old.spin");
}

TEST_F(RecentCrashes, ExactlyTheLimitNamesNoNewest) {
    for (const char* name : {"Norvale-1.hang", "Norvale-2.hang", "Norvale-3.hang"}) placeReport(reportsFolder(), name, "h", kDay);
    // Nothing is left out at three of three, so the count stands without "newest 3 below".
    EXPECT_EQ(DiagnosticReport::recentCrashes(14, 3).front(), "3 in the last 14 days");
}

TEST_F(RecentCrashes, CountsOnlyTheProgramsRecentReports) {
    // The first three fail by name alone: an extension that is not looked for, another program's
    // name, and a lower-case "n". Two of them hold a crash report that could be read, so the
    // contents do not bring a file in.
    placeReport(reportsFolder(), "Norvale-2026-01-01.crash", "old format", kDay);
    placeReport(reportsFolder(), "Mixer-2026-01-01.ips", crashFixture("Norvale-crash.ips"), kDay);
    placeReport(reportsFolder(), "norvale-lower.ips", crashFixture("Norvale-crash.ips"), kDay);
    // One day past the 14 asked for.
    placeReport(reportsFolder(), "Norvale-old.ips", crashFixture("Norvale-crash.ips"), 15 * kDay);
    // The extension has to come last; ".hang" further inside the name is not enough.
    placeReport(reportsFolder(), "Norvale.hang.txt", "h", kDay);
    placeReport(reportsFolder(), "Norvale-new.hang", "h", kDay);
    EXPECT_THAT(DiagnosticReport::recentCrashes(14, 3), ElementsAre("1 in the last 14 days", "", "Norvale-new.hang"));
}

TEST_F(RecentCrashes, AFileThatIsNotTextCouldNotBeRead) {
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // 0xFF and 0xFE occur nowhere in UTF-8.
    placeReport(reportsFolder(), "Norvale-binary.hang", std::string("\xff\xfe\x00h", 4), kDay);
    // A folder with a report's name is counted and listed like a file, and only reading it fails.
    std::filesystem::create_directories(reportsFolder() / "Norvale-folder.ips");
    // Dated by hand so that it sorts after the one-day-old file.
    setModified(reportsFolder() / "Norvale-folder.ips", loop.now() - 2 * kDay);
    EXPECT_THAT(DiagnosticReport::recentCrashes(14, 3),
                ElementsAre("2 in the last 14 days", "", "Norvale-binary.hang: could not be read", "",
                            "Norvale-folder.ips: could not be read"));
}

TEST_F(RecentCrashes, AReportPastTheReadLimitIsNotReadWhole) {
    // A report of a valid header and body, padded inside the body past what is read of any file.
    std::string huge = crashFixture("Norvale-crash.ips");
    // Finds the body's opening brace, the first one after the header's line feed, and puts 9 MiB
    // of spaces behind it. JSON allows them, so the whole file would still parse; cut at 8 MiB,
    // the body never closes.
    huge.insert(huge.find('{', huge.find('\n')) + 1, std::string(9 * 1024 * 1024, ' '));
    placeReport(reportsFolder(), "Norvale-huge.ips", huge, kDay);
    // A hang report cut inside a character at the limit is still text.
    std::string hang(8 * 1024 * 1024 - 1, 'h');
    // The text so far is one byte short of 8 MiB. The first byte of "é" is thus the last one read
    // and the second falls outside, and that half character must not turn the file into one that
    // could not be read.
    hang += "\xC3\xA9 and more";
    placeReport(reportsFolder(), "Norvale-long.hang", hang, 2 * kDay);
    EXPECT_THAT(DiagnosticReport::recentCrashes(14, 3),
                ElementsAre("2 in the last 14 days", "", "Norvale-huge.ips: not a crash report Norvale can read", "",
                            "Norvale-long.hang"));
}

// A report whose fields carry line feeds, control characters, direction controls and the user's home
// folder, next to a hang report named with the computer's name.
TEST_F(RecentCrashes, WhatAReportSaysReachesTheReportOnOneLineWithTheHomeShortened) {
    const std::string user = home.string();
    // Each line feed becomes one space, so the two after "1.0" leave two spaces, and the heading
    // text stays inside the version line. The escape and bell characters each become U+FFFD.
    const json header = {{"app_version", "1.0\n\n## Permissions\nAccessibility: Fake"},
                         {"build_version", "100\u001b[2J\u0007"}};
    // The direction control vanishes without a mark, while the zero byte in "cut" turns into
    // U+FFFD. The backtrace is split at the line feed and its carriage return becomes a space,
    // hence two spaces before the bar. The home folder turns into "~" only as a whole path part:
    // "/src" after it or the end of the text will do, but the same letters followed by "a/b.cpp"
    // name another folder and stay as they are.
    const json body = {
        {"captureTime", "2026-01-01 10:14:58.4411 +0000"},
        {"exception", {{"type", "EXC_\u202eSSECCA_DAB"}, {"signal", "SIG\rSEGV"}}},
        {"termination", {{"indicator", "Namespace CODESIGNING, " + user + "/Applications/Norvale.app"}}},
        {"asiBacktraces", {"0 Norvale " + user + "/src/a.cpp\r\n1 Norvale " + user + "a/b.cpp"}},
        {"usedImages", {{{"name", "Norvale"}}}},
        {"threads",
         {{{"queue", "main\n## Browsers"},
           {"frames",
            {{{"imageIndex", 0}, {"symbol", std::string("cut\0here", 8)}, {"symbolLocation", 4}},
             {{"imageIndex", 0}, {"symbol", "in " + user}, {"symbolLocation", 8}}}}}}}};
    placeReport(reportsFolder(), "Norvale-2026-01-01-101458.ips", header.dump() + "\n" + body.dump(2), kDay);
    // The part after the time is the computer's name, which the summary drops while keeping the
    // extension.
    placeReport(reportsFolder(), "Norvale_2026-01-01-083000_Anns-MacBook-Pro.hang", crashFixture("Norvale-main-thread.hang"),
                2 * kDay);
    // File names are cleaned like fields: the two control characters each show as U+FFFD.
    placeReport(reportsFolder(), "Norvale-\x1b]0;x\x07.hang", "h", 3 * kDay);

    auto lines = reportLines();
    auto section = std::ranges::find(lines, "## Recent crashes and hangs");
    // Both headings must be found, since the two iterators bound the range compared below.
    ASSERT_NE(section, lines.end());
    auto log = std::ranges::find(lines, "## Norvale log, last 30 minutes");
    ASSERT_NE(log, lines.end());
    // The range stops before the log's heading, so its last element is the empty line between the
    // two sections.
    EXPECT_THAT(std::vector<std::string>(section, log),
                ElementsAre("## Recent crashes and hangs", "3 in the last 14 days", "", "Norvale-2026-01-01-101458.ips",
                            "Norvale 1.0  ## Permissions Accessibility: Fake (100\uFFFD[2J\uFFFD), 2026-01-01 10:14:58",
                            "Exception: EXC_SSECCA_DAB (SIG SEGV)",
                            "Termination: Namespace CODESIGNING, ~/Applications/Norvale.app",
                            "Exception backtrace: 0 Norvale ~/src/a.cpp  | 1 Norvale " + user + "a/b.cpp",
                            "Thread 0, main ## Browsers", "  0 Norvale  cut\uFFFDhere + 4", "  1 Norvale  in ~ + 8", "",
                            "Norvale_2026-01-01-083000.hang", "", "Norvale-\uFFFD]0;x\uFFFD.hang", ""));
    // Only the report's own heading may stand as a line by itself; the same words in the version
    // field must not make a second one.
    EXPECT_EQ(std::ranges::count(lines, "## Permissions"), 1);
    EXPECT_EQ(std::ranges::count(lines, "## Browsers"), 1);
}

}  // namespace
}  // namespace norvale
