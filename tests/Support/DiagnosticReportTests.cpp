// The whole report against a simulated Mac and home, section by section, with the clock fixed; its two
// formatters; and the copy that tells whether the pasteboard took the text.

#include "ReportFixture.h"

#include "Platform/AppleEvents.h"
#include "Runtime/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace norvale {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A duration in seconds and its text. The cases have no name of their own, so the test prints the
// seconds when one fails.
struct SpanCase {
    double seconds;
    const char* expected;
};

class Span : public ::testing::TestWithParam<SpanCase> {};

TEST_P(Span, CountsMinutesThenHoursThenDays) {
    EXPECT_EQ(DiagnosticReport::span(GetParam().seconds), GetParam().expected) << GetParam().seconds;
}

// Values are rounded down, and a larger unit starts only at two of it: 7199 s is still 119 min,
// 7200 s is 2 h, and days begin at 48 hours. That is why no singular day is needed. Negative, NaN
// and infinite input all read as 0 min instead of reaching a conversion to an integer that could
// not hold them. The last case is 1e12 / 86400 = 11574074.07, cut to whole days.
INSTANTIATE_TEST_SUITE_P(Durations, Span,
                         ::testing::Values(SpanCase{59, "0 min"}, SpanCase{60, "1 min"}, SpanCase{7199, "119 min"},
                                           SpanCase{7200, "2 h"}, SpanCase{172799, "47 h"},
                                           SpanCase{172800, "2 days"}, SpanCase{-5, "0 min"},
                                           SpanCase{std::nan(""), "0 min"},
                                           SpanCase{std::numeric_limits<double>::infinity(), "0 min"},
                                           SpanCase{1e12, "11574074 days"}));

class DiagnosticReportTest : public ReportFixture {};

TEST_F(DiagnosticReportTest, SysctlValuesEndAtTheirFirstZeroByteAndReadAsUtf8) {
    mac.services().systemInfo().change([](auto& machine) {
        // The length is given because a string made from the bare literal would stop at the zero
        // byte and the test would prove nothing: 7 characters, the zero and 7 more make 15.
        machine.sysctl["hw.model"] = std::string("Mac15,6\0garbage", 15);
        // The byte 0xFF can't occur in UTF-8. It must come out as the replacement character
        // U+FFFD, the bytes EF BF BD expected below, with the text around it kept.
        machine.sysctl["machdep.cpu.brand_string"] = "Apple \xff M3";
    });
    EXPECT_EQ(DiagnosticReport::sysctlString("hw.model"), "Mac15,6");
    EXPECT_EQ(DiagnosticReport::sysctlString("machdep.cpu.brand_string"), "Apple \xEF\xBF\xBD M3");
    // An unknown name gives no value, which is different from an empty text.
    EXPECT_EQ(DiagnosticReport::sysctlString("kern.unknown"), std::nullopt);
}

// A Mac with two screens, Chrome running and allowed, Safari and Firefox installed but not running, a
// browser the catalogue doesn't know, another copy of the program started from the Downloads folder, a few
// settings, a crash and a hang in the user's report folder, and what the program logged meanwhile.
TEST_F(DiagnosticReportTest, TheWholeReportSectionBySection) {
    // The browsers stand here in another order than the report lists them, and Chrome, with no
    // "running" entry, counts as running.
    load(R"({
      "screens": [{"frame": [0, 0, 1512, 982]}, {"frame": [1512, 0, 1920, 1080]}],
      "permissions": {"accessibility": true},
      "apps": [
        {"name": "Google Chrome", "bundleIdentifier": "com.google.Chrome", "path": "/Applications/Google Chrome.app",
         "urlSchemes": ["http", "https"]},
        {"name": "Safari", "bundleIdentifier": "com.apple.Safari", "path": "/Applications/Safari.app",
         "urlSchemes": ["http", "https"], "running": false},
        {"name": "Firefox", "bundleIdentifier": "org.mozilla.firefox", "path": "/Applications/Firefox.app",
         "urlSchemes": ["http", "https"], "running": false},
        {"name": "Surf", "bundleIdentifier": "org.example.Surf", "path": "/Applications/Surf.app",
         "urlSchemes": ["http", "https"], "running": false}
      ]})");
    // Only Chrome gets an answer for Automation. Safari isn't running, so its line must say that
    // the permission was not checked.
    mac.scripting().setAutomation("com.google.Chrome", ae::noError);
    mac.services().systemInfo().change([](auto& machine) {
        // The report shows the first localization as the language in use, and the first three of
        // the four preferred languages; it-IT must not appear.
        machine.localizations = {"en", "de"};
        machine.languages = {"en-GB", "de-DE", "fr-FR", "it-IT"};
    });
    // Same bundle identifier as the program but another path, which makes it a second copy. It
    // lies in the home folder, so the report shortens its path to "~".
    desktop().addApp(sim::SimDesktop::App{.bundleIdentifier = "app.norvale.Norvale", .name = "Norvale",
                                          .bundlePath = (home / "Downloads/Norvale.app/").string()});
    // A mix of the redaction's outcomes: shown as they are, shown by length or count, and left out
    // altogether (accountToken and the NS and SU keys).
    defaults().set("appearance", "dark");
    defaults().set("readTor", true);
    defaults().set("lastSearch", "hello");
    defaults().set("accountToken", "s3cr3t");
    defaults().set("NSWindow Frame Settings", "10 10 800 600");
    defaults().set("SUEnableAutomaticChecks", true);
    defaults().set("pinHotkeys", false);
    defaults().set("excludedApps", PlistValue::Array{"com.apple.Notes"});
    // The fixture's own HotkeyCenter was constructed before pinHotkeys was stored. This one is
    // built after the settings above and takes its place in the sources.
    HotkeyCenter shortcuts(defaults(), *mac.platform().hotKeys);

    // Start-up at uptime 1000 s on 2026-01-01 00:00 UTC; the report is asked for 90 minutes later.
    DiagnosticReport::noteLaunch();
    // Empties the shared store, so the log section can hold only what is logged from here on.
    LogStore::shared().clear();
    // The two advances add up to 5400 s, the 90 minutes the report must show. The message between
    // them is 1799.75 s old when the report is made, just inside the log's 30 minutes.
    loop.advance(60 * 60 + 0.25);
    Logger(kBundleIdentifier, "Chain").notice("Raising a window of {} took {} ms", "Google Chrome", 180);
    Logger("com.example.other", "Elsewhere").notice("not the program's");
    loop.advance(30 * 60 - 0.25);
    // Modified two hours ago, which is 23:30 UTC on the day before. The time in the expected
    // summary is a different one, so it does not stem from the file's modification date.
    placeReport(reportsFolder(), "Norvale-crash.ips", crashFixture("Norvale-crash.ips"), 2 * 3600);
    placeReport(reportsFolder(), "Norvale-main-thread.hang", crashFixture("Norvale-main-thread.hang"), 3 * 86400);

    DiagnosticReport::Sources withShortcuts{permissions, profileAccess, shortcuts, detection, registry, pinStore};
    std::string text = finish(DiagnosticReport::text(withShortcuts));
    std::vector<std::string> lines;
    // Splits by hand and keeps a last empty piece, so a line feed at the end of the report would
    // show up as an extra line.
    for (std::size_t start = 0;;) {
        auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Returns a header and its lines up to the next empty line, which is left out. With the header
    // missing, both searches end at lines.end(): the expectation fails and the result is an empty
    // list, not a read past the end.
    auto section = [&](std::string_view header) {
        auto begin = std::find(lines.begin(), lines.end(), header);
        EXPECT_NE(begin, lines.end()) << header;
        auto end = std::find(begin, lines.end(), "");
        return std::vector<std::string>(begin, end);
    };

    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 2), ElementsAre("Norvale diagnostic report", ""));
    // The uptime of 1000 s at the start plus 5400 s makes 6400 s, which is cut to 106 minutes
    // awake.
    EXPECT_THAT(section("## Mac"),
                ElementsAre("## Mac", "Norvale: 1.0 (100)", "macOS: Version 15.2 (Build 24C101)", "Model: Mac15,6",
                            "Chip: Apple M3 Pro, 12 cores", "Mac awake for: 106 min", "Norvale running for: 90 min",
                            "Displays: 2", "Language: en (the Mac prefers en-GB, de-DE, fr-FR)",
                            "Running from: /Applications/Norvale.app",
                            "Other copies running: ~/Downloads/Norvale.app/"));
    // Accessibility comes from the loaded JSON, and Screen Recording from the fixture's
    // captureAllowed, which stays false.
    EXPECT_THAT(section("## Permissions"),
                ElementsAre("## Permissions", "Accessibility: Allowed", "Screen Recording (window pictures): Not allowed",
                            "Browser profile folders allowed: 0"));
    // Listed by name. Surf is installed and opens web addresses but isn't in the catalogue, so
    // only its windows can be used.
    EXPECT_THAT(section("## Browsers"),
                ElementsAre("## Browsers", "Firefox (org.mozilla.firefox): read as firefox",
                            "Google Chrome (com.google.Chrome): read as chromium, Automation allowed",
                            "Safari (com.apple.Safari): read as webkit, Automation not checked (browser not running)",
                            "Surf (org.example.Surf): windows only"));
    // The stored pinHotkeys turns the pin shortcuts off. Nothing is stored for the other shortcuts
    // here, and still six count as set.
    EXPECT_THAT(section("## Norvale"), ElementsAre("## Norvale", "Pins: 0 (0 windows), on ⌥1–9: off", "Shortcuts set: 6"));
    // The three skipped keys are missing without a hint, and the private search text is reduced to
    // its length.
    EXPECT_THAT(section("## Norvale settings"),
                ElementsAre("## Norvale settings", "appearance: dark", "excludedApps: (1 item)",
                            "lastSearch: (text, 5 characters)", "pinHotkeys: Off", "readTor: On"));
    // This section has empty lines between its summaries, so the section() helper would stop after
    // the count; the lines are taken by position instead.
    auto crashes = std::find(lines.begin(), lines.end(), "## Recent crashes and hangs");
    ASSERT_NE(crashes, lines.end());
    // Seventeen lines reach up to and include the log's header, at index 16. The backtrace's
    // frames are joined into one line with " | ". A frame without a symbol shows just its image
    // and offset, with "?" for an unknown image. The hang report adds nothing beyond its file
    // name.
    EXPECT_THAT(std::vector<std::string>(crashes, crashes + 17),
                ElementsAre("## Recent crashes and hangs", "2 in the last 14 days", "", "Norvale-crash.ips",
                            "Norvale 1.0 (100), 2026-01-01 10:14:58", "Exception: EXC_BREAKPOINT (SIGTRAP)",
                            "Termination: Trace/BPT trap: 5",
                            "Exception backtrace: 0   CoreFoundation   0x0000000189f3a2ec __exceptionPreprocess + 176 | "
                            "1   libobjc.A.dylib   0x0000000189a1e788 objc_exception_throw + 60 | "
                            "2   Norvale   0x0000000104a1c2d4 norvale::TabStore::refresh() + 412",
                            "Thread 0, com.apple.main-thread", "  0 Norvale  norvale::TabStore::refresh() + 412",
                            "  1 Norvale  norvale::TryRun::work() + 36", "  2 CoreFoundation + 30212", "  3 ? + 7724", "",
                            "Norvale-main-thread.hang", "", "## Norvale log, last 30 minutes"));
    // Logged at 01:00:00.250 UTC, shown in the user's zone one hour east; the other subsystem's line is not.
    EXPECT_THAT(std::vector<std::string>(crashes + 16, lines.end()),
                ElementsAre("## Norvale log, last 30 minutes",
                            "02:00:00.250 note [Chain] Raising a window of Google Chrome took 180 ms"));
    EXPECT_FALSE(text.ends_with('\n'));
}

// The report's own limits, each with one more than it keeps: the newest three of the crash and hang
// reports of the last 14 days, and the last 300 of the program's log lines of the last 30 minutes.
class ReportLimits : public ReportFixture {
protected:
    static constexpr double kDay = 86400;

    // Lines that other tests left in the shared store would count towards the limit of 300 and
    // push out the ones added here.
    void SetUp() override { LogStore::shared().clear(); }

    // A message of the program's own, `ago` seconds before now.
    void logged(double ago, std::string text) {
        mac.services().unifiedLog().add(UnifiedLog::Entry{UnifiedLog::Kind::message, UnifiedLog::Level::notice,
                                                          loop.now() - ago, kBundleIdentifier, "Chain", std::move(text)});
    }
    // The log section's lines: everything after its header, the report's last section.
    std::vector<std::string> logSection(const std::vector<std::string>& lines) {
        // EXPECT_NE does not end the function, so a missing header needs its own branch: header +
        // 1 would otherwise step past the end.
        auto header = std::find(lines.begin(), lines.end(), "## Norvale log, last 30 minutes");
        EXPECT_NE(header, lines.end());
        return header == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(header + 1, lines.end());
    }
    // The crash section runs to the log's header: its summaries are parted by empty lines.
    std::vector<std::string> crashSection(const std::vector<std::string>& lines) {
        auto begin = std::find(lines.begin(), lines.end(), "## Recent crashes and hangs");
        auto end = std::find(lines.begin(), lines.end(), "## Norvale log, last 30 minutes");
        EXPECT_TRUE(begin != lines.end() && end != lines.end() && begin < end);
        // The ASSERT macros can't be used in a function that returns a value, so after the failed
        // expectation this check keeps the range below from being built with iterators in the
        // wrong order.
        if (begin == lines.end() || end == lines.end() || end < begin) return {};
        // Leaves out the section's header and the empty line that parts it from the log.
        return std::vector<std::string>(begin + 1, end - 1);
    }
};

TEST_F(ReportLimits, FourReportsOfTheLastFourteenDaysAreCountedAndTheNewestThreeSummarised) {
    // Each file is a minute younger than its number of days, so a lower number means a newer
    // report, and Norvale-4 is the one counted but not summarised.
    for (int day = 1; day <= 4; ++day)
        placeReport(reportsFolder(), "Norvale-" + std::to_string(day) + ".hang", "h", day * kDay - 60);
    // Fifteen days old, outside the window: it must not raise the count to 5.
    placeReport(reportsFolder(), "Norvale-old.hang", "h", 15 * kDay);
    EXPECT_THAT(crashSection(reportLines()),
                ElementsAre("4 in the last 14 days, newest 3 below", "", "Norvale-1.hang", "", "Norvale-2.hang", "",
                            "Norvale-3.hang"));
}

TEST_F(ReportLimits, OfThreeHundredAndOneLogLinesTheLastThreeHundredAreKept) {
    // The ages run from 1700 s to 1400 s, well within 30 minutes, so it is the limit of 300 lines
    // that drops message 0 and no other.
    for (int index = 0; index < 301; ++index) logged(1700 - index, "message " + std::to_string(index));
    auto log = logSection(reportLines());
    // An ASSERT, because front() and back() below must not be called on an empty list.
    ASSERT_EQ(log.size(), 300u);
    EXPECT_TRUE(log.front().ends_with("note [Chain] message 1")) << log.front();
    EXPECT_TRUE(log.back().ends_with("note [Chain] message 300")) << log.back();
}

TEST_F(ReportLimits, TheLogGoesBackThirtyMinutes) {
    // 1860 s and 1740 s, one minute on either side of the 1800 s the log section covers.
    logged(31 * 60, "31 minutes ago");
    logged(29 * 60, "29 minutes ago");
    auto log = logSection(reportLines());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log.front().ends_with("note [Chain] 29 minutes ago")) << log.front();
}

TEST_F(DiagnosticReportTest, ABundleWithoutABuildNumberShowsAQuestionMark) {
    // A value of the wrong type counts as missing, so the version reads "?" just like the erased
    // build number. Clearing the sysctl values takes away the model and the chip's name, but not
    // the number of cores.
    mac.services().systemInfo().change([](auto& machine) {
        machine.bundleInfo.erase("CFBundleVersion");
        machine.bundleInfo["CFBundleShortVersionString"] = 2;  // not a text
        machine.sysctl.clear();
        machine.localizations.clear();
    });
    auto lines = finish(DiagnosticReport::state(sources()));
    // The state part starts with the title, an empty line and the "## Mac" header, so the first
    // fact has index 3. The checks by index here and in the tests below depend on that order: 6 is
    // the chip, 10 the language and 11 the place the program runs from.
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 3, lines.begin() + 6),
                ElementsAre("Norvale: ? (?)", "macOS: Version 15.2 (Build 24C101)", "Model: ?"));
    EXPECT_EQ(lines[6], "Chip: ?, 12 cores");
    EXPECT_EQ(lines[10], "Language: ? (the Mac prefers en-US)");
}

// A bundle path and the whole line the report must give for it.
struct RunningFromCase {
    const char* name;
    std::string bundlePath;  // "~" stands for this Mac's home folder
    std::string expected;
};

class RunningFrom : public ReportFixture, public ::testing::WithParamInterface<RunningFromCase> {};

TEST_P(RunningFrom, NotesACopyThatCannotUpdateItself) {
    std::string path = GetParam().bundlePath;
    // The home folder belongs to the simulated Mac and is not known when the parameters are
    // written, so "~" is replaced only here. The report has to turn it back.
    if (path.starts_with("~")) path = home.string() + path.substr(1);
    mac.services().systemInfo().change([&](auto& machine) { machine.bundlePath = path; });
    auto lines = finish(DiagnosticReport::state(sources()));
    EXPECT_EQ(lines[11], GetParam().expected);
}

// A trailing slash is dropped from the path. The Applications folder in the home gets the same
// note as a disk image: only /Applications itself goes without it.
INSTANTIATE_TEST_SUITE_P(
    Places, RunningFrom,
    ::testing::Values(
        RunningFromCase{"Applications", "/Applications/Norvale.app/", "Running from: /Applications/Norvale.app"},
        RunningFromCase{"HomeApplications", "~/Applications/Norvale.app/",
                        "Running from: ~/Applications/Norvale.app (not in /Applications: it cannot update itself)"},
        RunningFromCase{"DiskImage", "/Volumes/Norvale/Norvale.app",
                        "Running from: /Volumes/Norvale/Norvale.app (not in /Applications: it cannot update itself)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiagnosticReportTest, AFolderBesideTheHomeIsNotWrittenAsTheHome) {
    // The path begins with the same characters as the home but lies outside it. Comparing plain
    // prefixes would print "~-old/Norvale.app"; the home has to end at a slash to be shortened.
    const std::string beside = home.string() + "-old/Norvale.app";
    mac.services().systemInfo().change([&](auto& machine) { machine.bundlePath = beside; });
    auto lines = finish(DiagnosticReport::state(sources()));
    EXPECT_EQ(lines[11], "Running from: " + beside + " (not in /Applications: it cannot update itself)");
}

TEST_F(DiagnosticReportTest, NoBrowserFoundAndNoPinsWithPinShortcutsOn) {
    auto lines = finish(DiagnosticReport::state(sources()));
    auto browsers = std::find(lines.begin(), lines.end(), "## Browsers");
    ASSERT_NE(browsers, lines.end());
    // Nothing is stored for pinHotkeys here, so the "on" is its default.
    EXPECT_THAT(std::vector<std::string>(browsers, browsers + 5),
                ElementsAre("## Browsers", "None found", "", "## Norvale", "Pins: 0 (0 windows), on ⌥1–9: on"));
    EXPECT_EQ(lines.back(), "") << "the state part ends with an empty line before the crash header";
    // The settings are the last section of the state part, and with none stored they end in this
    // placeholder.
    EXPECT_EQ(lines[lines.size() - 2], "None saved");
}

TEST_F(DiagnosticReportTest, CountsPinsAndThoseThatHoldAWindow) {
    // One pinned tab and one pinned window. The first number counts both, while the one in
    // brackets counts just those that hold a window, so the tab must not raise it.
    pinStore.toggle(BrowserTab{.browser = *registry.kind("com.google.Chrome"), .windowID = 1, .tabID = "1",
                               .index = 1, .title = "Plan", .url = "https://docs.example.com/plan"});
    ASSERT_TRUE(pinStore.toggleWindow(PinnedWindow{.key = "app|notes|77", .pid = 412, .windowID = 77, .appName = "Notes"},
                                      "Shopping list", "com.apple.Notes", std::nullopt));
    auto lines = finish(DiagnosticReport::state(sources()));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Pins: 2 (1 windows), on ⌥1–9: on"), lines.end());
}

TEST_F(DiagnosticReportTest, CopyPutsTheReportOnThePasteboard) {
    DiagnosticReport::noteLaunch();
    // The expected text comes from a run of its own instead of being spelled out. The two can
    // match because the durations in the report follow the virtual clock, not real time.
    auto expected = finish(DiagnosticReport::text(sources()));
    EXPECT_TRUE(finish(DiagnosticReport::copy(sources())));
    EXPECT_EQ(mac.services().pasteboard().string(), expected);
}

TEST_F(DiagnosticReportTest, CopySaysSoWhenThePasteboardRefusesTheText) {
    // Something is on the pasteboard beforehand, so the last check can tell whether the old text
    // survives.
    mac.services().pasteboard().setString("earlier");
    mac.services().pasteboard().setRefusesWrites(true);
    EXPECT_FALSE(finish(DiagnosticReport::copy(sources())));
    // The earlier text is gone although the new one was refused, so a failed copy leaves the
    // pasteboard without text. The false result is how the caller learns of it.
    EXPECT_EQ(mac.services().pasteboard().string(), std::nullopt);
}

}  // namespace
}  // namespace norvale
