/*
 * Checks the conversions between seconds since 1970, ISO 8601 text and seconds since 2001, and the
 * wording of relative dates. The ISO tests run over tables of cases. The relative ones pass in
 * their own "now" and fix ICU's default time zone, so neither clock nor zone of the machine
 * matters.
 */
#include "Foundation/Dates.h"

#include <gtest/gtest.h>

#include <unicode/timezone.h>

#include <memory>

namespace norvale::dates {
namespace {

struct IsoCase {
    double date;
    std::string text;
};

class Iso8601Test : public testing::TestWithParam<IsoCase> {};

TEST_P(Iso8601Test, WritesAndReadsUtcWithWholeSeconds) {
    EXPECT_EQ(iso8601(GetParam().date), GetParam().text);
    EXPECT_EQ(parseIso8601(GetParam().text), GetParam().date);
}

// The last case lies before 1970, and 2000-02-29 exists because 400 divides the year.
INSTANTIATE_TEST_SUITE_P(Cases, Iso8601Test,
                         testing::Values(IsoCase{0, "1970-01-01T00:00:00Z"},
                                         IsoCase{1797818400, "2026-12-21T02:00:00Z"},
                                         IsoCase{978307200, "2001-01-01T00:00:00Z"},
                                         IsoCase{951782400, "2000-02-29T00:00:00Z"},
                                         IsoCase{-1, "1969-12-31T23:59:59Z"}));

// Rounding to the nearest second would give 02:00:01 here.
TEST(Iso8601, DropsTheFractionOfASecond) {
    EXPECT_EQ(iso8601(1797818400.75), "2026-12-21T02:00:00Z");
}

class InvalidIsoTest : public testing::TestWithParam<std::string> {};

TEST_P(InvalidIsoTest, IsNoDate) {
    EXPECT_FALSE(parseIso8601(GetParam())) << GetParam();
}

// Among the refused texts are a leap day in a common year, hour 24, second 60, and a sign standing
// in for a digit.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidIsoTest,
                         testing::Values("", "2026-12-21", "2026-12-21T02:00:00", "2026-12-21T02:00:00.5Z",
                                         "2026-12-21 02:00:00Z", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
                                         "2026-12-21T24:00:00Z", "2026-12-21T02:60:00Z", "2026-12-21T02:00:60Z",
                                         "2026-1a-21T02:00:00Z", "+026-12-21T02:00:00Z"));

// 2001 starts 11323 days after 1970, and 11323 * 86400 = 978307200. Fractions survive this
// conversion, unlike the ISO text.
TEST(ReferenceDate, CountsFromTheStartOf2001) {
    EXPECT_EQ(sinceReferenceDate(978307200), 0);
    EXPECT_EQ(fromReferenceDate(0), 978307200);
    EXPECT_EQ(fromReferenceDate(sinceReferenceDate(1797818400.5)), 1797818400.5);
}

class RelativeTextTest : public testing::Test {
protected:
    // Calendar units are counted in the local time zone; a fixed one keeps the cases exact.
    void SetUp() override {
        // createDefault hands over a copy that the fixture owns. The default zone is shared by the
        // whole process, so TearDown has to put it back; setDefault copies it, and the pointer
        // still frees its own.
        savedZone.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Etc/UTC"));
    }
    void TearDown() override { icu::TimeZone::setDefault(*savedZone); }
    std::unique_ptr<icu::TimeZone> savedZone;
};

// Units follow the calendar, not only elapsed time: 70 days back is October 12, two months before
// December, and 400 days back is November 2025, hence last year. The last case, 26 hours back, is
// midnight on December 20 and still yesterday.
TEST_F(RelativeTextTest, NamesTheLargestUnitThatDiffers) {
    const double now = 1797818400;  // 2026-12-21T02:00:00Z, a Monday
    struct Case {
        double offset;
        std::string text;
    } cases[] = {
        {-120, "2 minutes ago"},  {-7200, "2 hours ago"},       {7200, "in 2 hours"},
        {-86400, "yesterday"},    {86400, "tomorrow"},          {-3 * 86400, "3 days ago"},
        {-7 * 86400, "last week"}, {-70 * 86400, "2 months ago"}, {-400 * 86400, "last year"},
        {-(86400 + 7200), "yesterday"},
    };
    for (const auto& c : cases) EXPECT_EQ(relativeText(now + c.offset, now), c.text) << c.offset;
}

}  // namespace
}  // namespace norvale::dates
