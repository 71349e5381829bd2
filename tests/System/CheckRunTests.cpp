/*
 * Feeds isCheckRun a table of argument lists and compares each answer with the flag in the row.
 * Rows marked true hold an argument that begins with -render, -snapshot or -measure; the staged
 * run started with -try counts as the program itself.
 */
#include "System/CheckRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    bool checkRun;
};

class CheckRunArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CheckRunArguments, CountWhenAnArgumentBeginsWithACheckMode) {
    EXPECT_EQ(CheckRun::isCheckRun(GetParam().arguments), GetParam().checkRun);
}

// Matching is by the start of a whole argument: -renderall counts because it begins with -render,
// while x-render holds the mode too late and gives false. The empty list must also give false, so
// the check can't rely on a program name being there.
INSTANTIATE_TEST_SUITE_P(
    Launches, CheckRunArguments,
    ::testing::Values(ArgumentsCase{"PlainLaunch", {"/Applications/Norvale.app/Contents/MacOS/Norvale"}, false},
                      ArgumentsCase{"TheStagedRunIsTheProgram", {"norvale", "-try"}, false},
                      ArgumentsCase{"TheStagedRunWithAScene", {"norvale", "-try", "scenes/busy.json"}, false},
                      ArgumentsCase{"Render", {"norvale", "-render", "out"}, true},
                      ArgumentsCase{"Snapshot", {"norvale", "-snapshot", "panel", "panel.png"}, true},
                      ArgumentsCase{"Measure", {"norvale", "-measure"}, true},
                      ArgumentsCase{"ModeWithMoreLetters", {"norvale", "-renderall"}, true},
                      ArgumentsCase{"StagedRunWithMoreLetters", {"norvale", "-tryharder"}, false},
                      ArgumentsCase{"ModeInsideAnArgument", {"norvale", "--try", "x-render"}, false},
                      ArgumentsCase{"OtherFlag", {"norvale", "-NSDocumentRevisionsDebugMode", "YES"}, false},
                      ArgumentsCase{"None", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvale
