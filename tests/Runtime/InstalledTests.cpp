/*
 * Tests a slot, one per type, that hands out an object while a scope keeps it installed and ends
 * the program when read empty.
 */
#include "Runtime/Installed.h"

#include <gtest/gtest.h>

namespace norvale {
namespace {

struct Part {
    int number = 0;
};

TEST(Installed, APartIsReadWhileItsScopeLivesAndNotAfter) {
    Part first{1};
    Part second{2};
    {
        Installed<Part>::Scope installed(first);
        EXPECT_EQ(&Installed<Part>::get(), &first);
        {
            // A second scope may take over the slot while the first is still alive.
            Installed<Part>::Scope replaced(second);
            EXPECT_EQ(Installed<Part>::get().number, 2);
        }
    }
    EXPECT_DEATH(Installed<Part>::get(), "was read before the program built it, or after it went");
}

TEST(Installed, ReadingAPartNeverInstalledStopsTheProgram) {
    // A local type has a slot that no other test can have filled.
    struct Never {};
    EXPECT_DEATH(Installed<Never>::get(), "was read before the program built it");
}

}  // namespace
}  // namespace norvale
