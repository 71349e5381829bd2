// The front-tab poll against the simulated Mac: every 3 s the frontmost browser is asked for its active
// tab, which becomes the most recently used one.

#include "TabStoreFixture.h"

#include "../Browsers/SourceTestSupport.h"

#include <gtest/gtest.h>

namespace norvale::testing {
namespace {

// Time moves only by hand here. loop.advance makes the timer due and runUntilIdle lets the
// question and its answer finish, so both calls come before an expectation about recents or the
// version.
class TabStoreWatch : public TabStoreFixture {
protected:
    // Chrome runs in front with one tab, read once unless told otherwise.
    void chromeInFront(bool readOnce = true) {
        int pid = run("com.google.Chrome", "Chrome");
        store.runningSources();
        auto& chrome = scripted("com.google.Chrome");
        chrome.listing = std::vector{chrome.tab("a", "https://a.test/"), chrome.tab("b", "https://b.test/")};
        // The front tab is b, the second in the listing, so an order with b first comes from the
        // poll and not from the read.
        chrome.front = std::optional(chrome.tab("b", "https://b.test/"));
        // Left out, the store holds no read of Chrome's tabs, which is the state
        // ABrowserNeverReadIsNotAsked needs.
        if (readOnce) refresh();
        desktop().activate(pid);
        loop.runUntilIdle();
    }
};

TEST_F(TabStoreWatch, ThePollNotesTheFrontTabEveryThreeSeconds) {
    chromeInFront();
    // Taken after the read in chromeInFront, so the later differences of 1 and 2 count the polls
    // alone.
    auto version = store.tabsVersion();
    store.startWatching();

    // At 2.9 s nothing is due yet. The further 0.2 s brings the clock to 3.1 s, just past the
    // first firing.
    loop.advance(2.9);
    loop.runUntilIdle();
    EXPECT_EQ(scripted("com.google.Chrome").frontQuestions, 0);
    EXPECT_TRUE(store.recents().empty());
    loop.advance(0.2);
    loop.runUntilIdle();

    EXPECT_EQ(store.recents(), (std::vector<std::string>{"com.google.Chrome|b"}));
    EXPECT_EQ(store.tabsVersion(), version + 1);
    EXPECT_EQ(titles(store.recentFirst()), (std::vector<std::string>{"b", "a"}));

    // The same tab seen again leaves the order alone but still counts as a change for readers.
    loop.advance(2.8);
    // The clock stands at 5.9 s, still one question. The next 0.2 s reaches 6.1 s and the second
    // firing.
    loop.runUntilIdle();
    EXPECT_EQ(scripted("com.google.Chrome").frontQuestions, 1);
    loop.advance(0.2);
    loop.runUntilIdle();
    EXPECT_EQ(store.recents(), (std::vector<std::string>{"com.google.Chrome|b"}));
    EXPECT_EQ(store.tabsVersion(), version + 2);
}

TEST_F(TabStoreWatch, TheNotedFrontTabCarriesItsGoogleAccount) {
    chromeInFront();
    auto& chrome = scripted("com.google.Chrome");
    auto mail = chrome.tab("mail", "https://mail.google.com/mail/u/2/");
    mail.title = "Inbox - bob@example.com";
    chrome.front = std::optional(mail);

    // Called directly, without the timer, because the returned tab is what shows the account.
    auto front = sourcetest::await(loop, store.noteFront(store.source(std::string_view("com.google.Chrome"))));

    ASSERT_TRUE(front);
    EXPECT_EQ(front->googleAccount, (GoogleAccount{.address = "bob@example.com", .slot = 2}));
    EXPECT_EQ(store.recents(), (std::vector<std::string>{"com.google.Chrome|mail"}));
}

TEST_F(TabStoreWatch, ABrowserNeverReadIsNotAsked) {
    chromeInFront(false);
    store.startWatching();
    // Covers the firings at 3 s and 6 s, and neither may ask.
    loop.advance(6.5);
    loop.runUntilIdle();
    EXPECT_EQ(scripted("com.google.Chrome").frontQuestions, 0);
    EXPECT_TRUE(store.recents().empty());
}

TEST_F(TabStoreWatch, AFailedOrEmptyAnswerNotesNothing) {
    chromeInFront();
    auto& chrome = scripted("com.google.Chrome");
    store.startWatching();
    // The firing at 3 s gets a failure. The one at 6 s gets a successful answer without a tab, as
    // from a browser with no window. The count of 2 below proves that both questions were put, so
    // the empty recents aren't due to a silent timer.
    chrome.front = std::unexpected(SourceFailure::other("gone"));
    loop.advance(3.5);
    loop.runUntilIdle();
    chrome.front = std::optional<BrowserTab>{};
    loop.advance(3.0);
    loop.runUntilIdle();
    EXPECT_EQ(chrome.frontQuestions, 2);
    EXPECT_TRUE(store.recents().empty());
}

TEST_F(TabStoreWatch, ASlowBrowserIsNotAskedAgainUntilItAnswers) {
    chromeInFront();
    auto& chrome = scripted("com.google.Chrome");
    // While this future is unresolved the browser's answer stays outstanding.
    Future<void> answer;
    chrome.frontHeld = answer;
    store.startWatching();

    // Long enough for firings at 3, 6 and 9 s, of which the first alone puts a question.
    loop.advance(9.5);
    loop.runUntilIdle();
    EXPECT_EQ(chrome.frontQuestions, 1);

    answer.resolve();
    loop.runUntilIdle();
    EXPECT_EQ(store.recents(), (std::vector<std::string>{"com.google.Chrome|b"}));
    // Once the answer is in, a further 3 s is enough for the next question, so the wait doesn't
    // stop the poll for good.
    loop.advance(3.0);
    loop.runUntilIdle();
    EXPECT_EQ(chrome.frontQuestions, 2);
}

TEST_F(TabStoreWatch, AFrontAppThatIsNoBrowserEndsTheFiring) {
    chromeInFront();
    desktop().activateSelf(true);
    loop.runUntilIdle();
    // Makes sure that the store sees no browser in front before the timer starts. Chrome has been
    // read and would otherwise be asked.
    EXPECT_EQ(store.frontBrowser(), nullptr);
    store.startWatching();
    loop.advance(3.5);
    loop.runUntilIdle();
    EXPECT_EQ(scripted("com.google.Chrome").frontQuestions, 0);
}

}  // namespace
}  // namespace norvale::testing
