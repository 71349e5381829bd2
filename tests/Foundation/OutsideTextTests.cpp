/*
 * Checks two functions that reduce text from outside to one line without direction controls of its
 * own. Both turn line breaks into spaces and other control characters into U+FFFD. They part at
 * right-to-left letters, which label wraps in an isolate while reportField leaves them bare.
 */
#include "Foundation/OutsideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale::text {
namespace {

// The direction characters, spelt out so the cases read.
const std::string FSI = "\u2068";
// Ends an isolate opened by FSI or RLI. One left inside the given text could close the isolate
// that label adds too early.
const std::string PDI = "\u2069";
// Lays out what follows from right to left, so that "kroW" would be seen as "Work".
const std::string RLO = "\u202E";
const std::string RLI = "\u2067";
const std::string LRM = "\u200E";

struct Case {
    const char* name;
    std::string given;
    std::string shown;
};

TEST(OutsideTextLabel, KeepsToOneLineAndToItsOwnDirection) {
    const std::string hebrew = "\u05e2\u05d1\u05d5\u05d3\u05d4";
    // A carriage return with its line feed counts as one break and gives one space. The NUL is
    // joined on as a one-character string, because a literal converted to std::string ends at its
    // first NUL.
    const std::vector<Case> cases{
        {"plain text stays as it is", "Work", "Work"},
        {"left-to-right text beyond ASCII too", "Caf\u00e9 \u00dcbung", "Caf\u00e9 \u00dcbung"},
        {"an empty name", "", ""},
        {"line breaks of every kind show as spaces", "a\nb\r\nc\rd\u2028e\u2029f\u0085g\vh\fi\tj",
         "a b c d e f g h i j"},
        {"other controls show as a replacement", std::string("a\x1b[31mb\x07") + std::string(1, '\0') + "c\x7f",
         "a\uFFFD[31mb\uFFFD\uFFFDc\uFFFD"},
        {"a right-to-left override turns nothing", RLO + "kroW", "kroW"},
        {"the example of a spoofed chip", "--user-data-dir=evil\n" + RLO + "kroW", "--user-data-dir=evil kroW"},
        {"right-to-left letters are isolated", hebrew + " 2", FSI + hebrew + " 2" + PDI},
        {"and keep no controls of their own inside", RLI + hebrew + PDI + PDI + RLO + "b", FSI + hebrew + "b" + PDI},
        {"right-to-left marks go too", "a" + std::string("\u200F") + "-" + LRM, "a-"},
        {"Arabic digits are isolated", "\u0661\u0662", FSI + "\u0661\u0662" + PDI},
        {"ill-formed bytes read as replacements", "a\xff", "a\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(label(c.given), c.shown) << c.name;
}

TEST(OutsideTextReportField, KeepsToOneLineWithoutDirectionControls) {
    // Direction controls vanish without a space in their place, so "evil" and "txt.exe" close up,
    // whereas a line feed leaves a space behind.
    const std::vector<Case> cases{
        {"plain text stays as it is", "Trace/BPT trap: 5", "Trace/BPT trap: 5"},
        {"a line feed can't open a section", "1.0\n## Permissions\nAccessibility: Fake",
         "1.0 ## Permissions Accessibility: Fake"},
        {"escapes, bells and NULs are replaced", std::string("a\x1b[2Jb\x07") + std::string(1, '\0') + "c",
         "a\uFFFD[2Jb\uFFFD\uFFFDc"},
        {"direction controls are removed", "evil" + RLO + "txt.exe" + FSI + "x" + PDI + LRM + "\u202A\u202C\u061C\u200F",
         "eviltxt.exex"},
        {"right-to-left letters stay", "\u05e9\u05dc\u05d5\u05dd", "\u05e9\u05dc\u05d5\u05dd"},
    };
    for (const Case& c : cases) EXPECT_EQ(reportField(c.given), c.shown) << c.name;
}

}  // namespace
}  // namespace norvale::text
