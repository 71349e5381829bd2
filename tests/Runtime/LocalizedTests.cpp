/*
 * Tests the text lookup with its plural forms and translations, and the log store that entries are
 * read back from. Both keep state shared by the whole program, so the tests clear or restore it.
 */
#include "Runtime/Localized.h"
#include "Runtime/Log.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

using namespace norvale;

TEST(Localized, PluralFormsFollowTheCount) {
    struct Case { long long count; const char* expected; };
    for (auto [count, expected] : {Case{0, "0 tabs"}, Case{1, "1 tab"}, Case{2, "2 tabs"}, Case{21, "21 tabs"}}) {
        EXPECT_EQ(trPlural("{} tab", "{} tabs", count, "Number of tabs in a window"), expected) << count;
    }
}

TEST(Localized, OutsideTextIsAnArgumentNeverAFormat) {
    // Braces inside the argument are copied as they are, not filled in again.
    EXPECT_EQ(trf("Not allowed to read {} yet", "Problem line", "Brave {0} {}"), "Not allowed to read Brave {0} {} yet");
}

TEST(Localized, InstalledTranslationsReplaceTheEnglishText) {
    installTranslations({{"Search Tabs", "Tabs durchsuchen"}}, "de");
    EXPECT_EQ(tr("Search Tabs", "Menu line"), "Tabs durchsuchen");
    // Text without a translation falls back to the English.
    EXPECT_EQ(tr("Quit", "Menu line"), "Quit");
    // Puts English back for the tests that follow.
    installTranslations({}, "en");
}

TEST(Log, EntriesAreReadBackByTimeAndSubsystem) {
    TestLoop loop;
    LogStore::shared().clear();
    Logger chain(kBundleIdentifier, "Chain");
    Logger other("com.example.other", "x");
    chain.notice("Raising a window of {} took {} ms", "Brave", 180);
    // Lies between the two entries of this subsystem: 10 seconds on, while the clock moves 20
    // before the second.
    double later = loop.now() + 10;
    loop.advance(20);
    other.notice("unrelated");
    chain.notice("second");
    auto all = LogStore::shared().entries(0, kBundleIdentifier);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].message, "Raising a window of Brave took 180 ms");
    EXPECT_EQ(all[0].category, "Chain");
    auto recent = LogStore::shared().entries(later, kBundleIdentifier);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].message, "second");
}
