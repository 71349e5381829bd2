#pragma once

// For test programs that start the program's own shared services. Those keep their windows, timers and
// the loop they run on until the process ends, as in the program, which tears nothing down at quit; so
// such a test program ends as the program does: right after its last test, without running destructors,
// with the status of the whole run (non-zero when any test failed, whichever it was).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace norvale::testing {

inline void endRunWithoutTeardown() {
    class Ending final : public ::testing::EmptyTestEventListener {
        void OnTestProgramEnd(const ::testing::UnitTest& run) override {
            std::fflush(nullptr);
            std::_Exit(run.Passed() ? 0 : 1);
        }
    };
    // gtest owns the listener from here on.
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new Ending);
        return true;
    }();
    (void)listening;
}

}  // namespace norvale::testing
