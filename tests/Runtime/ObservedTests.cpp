/*
 * Tests values that report their changes to whoever read them, and a notification center that
 * delivers by name. track() runs its first function, notes which values it reads, and calls the
 * second on the next change to one of them. A scope fires once and lasts only as long as its
 * handle, so the tests keep the handles while they write.
 */
#include "Runtime/NotificationCenter.h"
#include "Runtime/Observed.h"

#include <gtest/gtest.h>

#include <string>

using namespace norvale;

TEST(Observed, OnlyAnUnequalOrForcedWriteNotifiesAndEachScopeFiresOnce) {
    Observed<int> count{1};
    int fired = 0;
    Tracking first = track([&] { (void)count.get(); }, [&] { ++fired; });
    count.set(1);
    EXPECT_EQ(fired, 0);
    count.set(2);
    EXPECT_EQ(fired, 1);
    count.set(3);  // the scope is done
    EXPECT_EQ(fired, 1);

    Tracking second = track([&] { (void)count.get(); }, [&] { ++fired; });
    // The value is 3 already, so set(3) would be silent; force() notifies all the same.
    count.force(3);
    EXPECT_EQ(fired, 2);
}

TEST(Observed, UnreadFieldsAndPeeksAreNotTracked) {
    Observed<std::string> read{"a"}, unread{"b"}, peeked{"c"};
    int fired = 0;
    Tracking watching = track([&] {
        (void)read.get();
        (void)peeked.peek();
    }, [&] { ++fired; });
    unread.set("x");
    // peek() returns the value without recording it, so this write goes unheard although the scope
    // looked at it.
    peeked.set("y");
    EXPECT_EQ(fired, 0);
    read.set("z");
    EXPECT_EQ(fired, 1);
}

TEST(Observed, NestedScopesRecordIntoTheInnermost) {
    Observed<int> outerField{0}, innerField{0};
    int outerFired = 0, innerFired = 0;
    Tracking inner;
    Tracking outer = track([&] {
        (void)outerField.get();
        // Opened while the outer scope is still recording, so innerField is noted for the inner
        // scope alone. The handle is stored outside, or the inner scope would end at once.
        inner = track([&] { (void)innerField.get(); }, [&] { ++innerFired; });
    }, [&] { ++outerFired; });
    innerField.set(1);
    EXPECT_EQ(innerFired, 1);
    EXPECT_EQ(outerFired, 0);
    outerField.set(1);
    EXPECT_EQ(outerFired, 1);
}

TEST(Observed, ACancelledScopeStaysQuiet) {
    Observed<int> field{0};
    int fired = 0;
    Tracking scope = track([&] { (void)field.get(); }, [&] { ++fired; });
    scope->cancel();
    field.set(5);
    EXPECT_EQ(fired, 0);
}

TEST(Observed, DroppingTheHandleEndsTheObservation) {
    Observed<int> field{0};
    int fired = 0;
    { Tracking dropped = track([&] { (void)field.get(); }, [&] { ++fired; }); }
    // The handle died with the block above, so nobody is listening.
    field.set(5);
    EXPECT_EQ(fired, 0);
}

TEST(Observed, AHandlerThatDropsAnotherScopesHandleKeepsThatOneQuiet) {
    Observed<int> field{0};
    int firstFired = 0, secondFired = 0;
    Tracking second;
    Tracking first = track([&] { (void)field.get(); }, [&] {
        ++firstFired;
        // Both scopes wait on the same write. The first handler drops the second scope while that
        // write is being delivered, and the second must then be passed over.
        second.reset();
    });
    second = track([&] { (void)field.get(); }, [&] { ++secondFired; });
    field.set(1);
    EXPECT_EQ(firstFired, 1);
    EXPECT_EQ(secondFired, 0);
}

TEST(NotificationCenter, DeliversByNameUntilTheSubscriptionEnds) {
    NotificationCenter center;
    int opened = 0;
    std::string section;
    auto panel = center.observe("Norvale.panelDidOpen", [&](const Notification&) { ++opened; });
    auto settings = center.observe("Norvale.showSettingsSection", [&](const Notification& note) {
        // The cast needs the exact type, which is why the post below wraps its text in std::string
        // instead of passing a literal.
        section = std::any_cast<std::string>(note.object);
    });
    center.post("Norvale.panelDidOpen");
    center.post("Norvale.showSettingsSection", std::string("permissions"));
    panel.cancel();
    center.post("Norvale.panelDidOpen");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(section, "permissions");
}
