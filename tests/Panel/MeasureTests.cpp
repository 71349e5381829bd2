// The keystroke timing log: one line per pass of the main loop with the first keystroke's text, the time
// since the last one and what was built since; nothing at all while "measure" is off.

#include "Panel/Measure.h"

#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

TEST(MeasureLine, ReadsAsTheLogLineWithSixtyFourBitCounts) {
    struct Case {
        const char* text;
        double milliseconds;
        std::int64_t sections;
        std::int64_t rows;
        const char* line;
    };
    const Case cases[] = {
        {"g", 12.34, 1, 7, "keystroke 'g': 12.3 ms, sections \u00D71, rows \u00D77"},
        {"github", 1250.0, 2, 0, "keystroke 'github': 1250.0 ms, sections \u00D72, rows \u00D70"},
        // Outside text is an argument, never the format.
        {"%d {} %s", 0.05, 0, 0, "keystroke '%d {} %s': 0.1 ms, sections \u00D70, rows \u00D70"},
        {"x", 3.0, 5000000000, 9223372036854775807,
         "keystroke 'x': 3.0 ms, sections \u00D75000000000, rows \u00D79223372036854775807"},
    };
    for (const Case& c : cases) EXPECT_EQ(Measure::line(c.text, c.milliseconds, c.sections, c.rows), c.line);
}

class MeasureLog : public ::testing::Test {
protected:
    Measure make(bool enabled) {
        return Measure(enabled, [this] { return clock; }, [this](const std::string& line) { lines.push_back(line); });
    }

    TestLoop loop;
    double clock = 100;
    std::vector<std::string> lines;
};

TEST_F(MeasureLog, OffWritesNothingAndCountsNothing) {
    Measure measure = make(false);
    measure.keystroke("a");
    measure.countSection();
    measure.countRow();
    loop.runUntilIdle();
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(measure.sections(), 0);
    EXPECT_EQ(measure.rows(), 0);
}

TEST_F(MeasureLog, OneKeystrokeGivesOneLineWhenTheLoopIsAboutToWait) {
    Measure measure = make(true);
    measure.keystroke("a");
    measure.countSection();
    measure.countRow();
    measure.countRow();
    clock += 1.25;
    EXPECT_TRUE(lines.empty());
    loop.runUntilIdle();
    EXPECT_EQ(lines, (std::vector<std::string>{"keystroke 'a': 1250.0 ms, sections \u00D71, rows \u00D72"}));
    // The observer went with its line: the next pass writes nothing more.
    loop.runUntilIdle();
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(MeasureLog, KeystrokesWithinOnePassShareOneLineWithTheFirstText) {
    Measure measure = make(true);
    measure.keystroke("a");
    measure.countSection();
    clock += 0.5;
    measure.keystroke("ab");  // restarts the clock and the counts
    measure.countSection();
    measure.countRow();
    clock += 0.002;
    loop.runUntilIdle();
    EXPECT_EQ(lines, (std::vector<std::string>{"keystroke 'a': 2.0 ms, sections \u00D71, rows \u00D71"}));

    measure.keystroke("abc");
    loop.runUntilIdle();
    EXPECT_EQ(lines.back(), "keystroke 'abc': 0.0 ms, sections \u00D70, rows \u00D70");
}

TEST_F(MeasureLog, ItsObserverRunsAfterTheLoopsOtherObservers) {
    Measure measure = make(true);
    Timer late = loop.beforeWaiting([&] { measure.countRow(); }, false, 1000);
    measure.keystroke("a");
    loop.runUntilIdle();
    EXPECT_EQ(lines, (std::vector<std::string>{"keystroke 'a': 0.0 ms, sections \u00D70, rows \u00D71"}));
}

}  // namespace
}  // namespace norvale
