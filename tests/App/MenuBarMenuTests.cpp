/*
 * Checks the menu as data: MenuBarMenu::lines turns a State into lines, and no real menu is
 * opened. withPins makes the usual state, a test changes the part it is about, and shown turns the
 * lines into short texts that compare easily. menu builds the full expected list around the pin
 * lines; the other tests look at single lines by index, which depends on the fixed order of the
 * menu's parts.
 */
#include "MenuBar/MenuBarMenu.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Action = MenuBarMenu::Action;
using Line = MenuBarMenu::Line;

// Pins are numbered from 1. All nine slots count as registered however few pins there are, so a
// test that wants a digit missing must take its slot out.
MenuBarMenu::State withPins(std::size_t count) {
    MenuBarMenu::State state{.panel = MenuBarMenu::Shortcut{" ", 0x80000}, .back = MenuBarMenu::Shortcut{",", 0xC0000}};
    for (std::size_t i = 1; i <= count; ++i) state.pins.push_back({fmt::format("Pin {}", i), "example.com"});
    for (int slot = 1; slot <= 9; ++slot) state.registeredPinSlots.insert(slot);
    return state;
}

// "title [key with modifiers]" for each line, "-" for a separator, a disabled line in parentheses.
std::vector<std::string> shown(const std::vector<Line>& lines) {
    std::vector<std::string> texts;
    for (const Line& line : lines) {
        if (line.isSeparator) {
            texts.push_back("-");
            continue;
        }
        std::string text = line.title;
        if (!line.keyEquivalent.empty()) text += fmt::format(" [{} {:#x}]", line.keyEquivalent, line.modifiers);
        // The parentheses go round the whole text, key included, so a disabled line with a key
        // would read "(title [key])".
        texts.push_back(line.enabled ? text : "(" + text + ")");
    }
    return texts;
}

// The update line is disabled here because withPins does not set updates up.
const std::vector<std::string> kTail{"-", "(Check for Updates…)", "Settings… [, 0x100000]", "Permissions…", "-",
                                     "Quit Norvale [q 0x100000]"};

std::vector<std::string> menu(std::vector<std::string> pins) {
    // The panel's key is a space, so two spaces follow the bracket: the key itself and the gap
    // before the modifiers.
    std::vector<std::string> lines{"Search Tabs [  0x80000]", "Back to Where You Were [, 0xc0000]", "-"};
    lines.insert(lines.end(), pins.begin(), pins.end());
    lines.insert(lines.end(), kTail.begin(), kTail.end());
    return lines;
}

TEST(MenuBarMenu, LinesForNoPinsThreePinsAndTwelvePins) {
    EXPECT_EQ(shown(MenuBarMenu::lines(withPins(0))), menu({"(No pins yet)"}));
    EXPECT_EQ(shown(MenuBarMenu::lines(withPins(3))),
              menu({"(Pinned)", "Pin 1  ·  example.com [1 0x80000]", "Pin 2  ·  example.com [2 0x80000]",
                    "Pin 3  ·  example.com [3 0x80000]"}));
    std::vector<std::string> twelve{"(Pinned)"};
    // Slots end at 9, so pins 10 to 12 are listed without a key.
    for (int i = 1; i <= 12; ++i)
        twelve.push_back(i <= 9 ? fmt::format("Pin {}  ·  example.com [{} 0x80000]", i, i)
                                : fmt::format("Pin {}  ·  example.com", i));
    EXPECT_EQ(shown(MenuBarMenu::lines(withPins(12))), menu(twelve));
}

TEST(MenuBarMenu, PinLinesCarryTheirPositionAsTagAndOpenThePin) {
    auto lines = MenuBarMenu::lines(withPins(3));
    std::vector<int> tags;
    for (const Line& line : lines)
        if (line.action == Action::openPin) tags.push_back(line.tag);
    // Tags count from 0 while the keys count from 1: the first pin has tag 0 and key 1.
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lines.front().action, Action::openPanel);
    EXPECT_EQ(lines[1].action, Action::goBack);
    EXPECT_EQ(lines.back().action, Action::quit);
}

TEST(MenuBarMenu, APinShowsItsOptionDigitOnlyWhenThatShortcutIsRegistered) {
    auto state = withPins(3);
    // Option-1 belongs to the panel, so pin 1's shortcut was never registered; pin shortcuts off: none.
    state.registeredPinSlots = {2, 3};
    auto lines = shown(MenuBarMenu::lines(state));
    // The lines before the pins are the search, the way back, a separator and the "Pinned"
    // heading, at 0 to 3, so pin 1 is at 4 and pin 3 at 6.
    EXPECT_EQ(lines[4], "Pin 1  ·  example.com");
    EXPECT_EQ(lines[5], "Pin 2  ·  example.com [2 0x80000]");
    state.registeredPinSlots.clear();
    lines = shown(MenuBarMenu::lines(state));
    EXPECT_EQ(lines[6], "Pin 3  ·  example.com");
}

// The limit is 48 characters with the ellipsis counted: a title of 48 stays whole, and one of 49
// becomes 47 and "…".
TEST(MenuBarMenu, LongTitlesKeepFortySevenCharactersAndAnEllipsis) {
    const std::string fortyEight(48, 'a');
    const std::string fortyNine(49, 'b');
    struct Case {
        std::string title;
        std::string line;
    };
    // The last case has no title and still keeps the gap and the dot before the host.
    const Case cases[] = {
        {fortyEight, fortyEight + "  ·  host.example"},
        {fortyNine, std::string(47, 'b') + "…  ·  host.example"},
        // Characters, not bytes: 49 accented letters are cut the same way.
        {[] {
             std::string text;
             for (int i = 0; i < 49; ++i) text += "é";
             return text;
         }(),
         [] {
             std::string text;
             for (int i = 0; i < 47; ++i) text += "é";
             return text + "…  ·  host.example";
         }()},
        {"", "  ·  host.example"},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuBarMenu::pinTitle(c.title, "host.example"), c.line);
}

TEST(MenuBarMenu, TheUpdateLineNamesAWaitingVersionAndIsEnabledOnlyWithUpdatesSetUp) {
    struct Case {
        bool configured;
        std::optional<std::string> version;
        std::string line;
    };
    const Case cases[] = {
        {false, std::nullopt, "(Check for Updates…)"},
        {true, std::nullopt, "Check for Updates…"},
        {true, "2.4.1", "Install Norvale 2.4.1…"},
    };
    for (const Case& c : cases) {
        auto state = withPins(0);
        state.updatesConfigured = c.configured;
        state.availableVersion = c.version;
        auto lines = MenuBarMenu::lines(state);
        // With no pins the update line is at 5: search, back, separator, the "No pins yet" line
        // and another separator come first. shown adds parentheses to a disabled line, so this one
        // text checks the title and the enabled state.
        EXPECT_EQ(shown(lines)[5], c.line);
        // The action stays the same when the title offers to install a version.
        EXPECT_EQ(lines[5].action, Action::checkForUpdates);
    }
}

// Both lines must stay in their places without a shortcut; they just lose the key, so shown adds
// no bracket.
TEST(MenuBarMenu, AnUnboundShortcutShowsNoKeyEquivalent) {
    auto state = withPins(0);
    state.panel.reset();
    state.back.reset();
    auto lines = shown(MenuBarMenu::lines(state));
    EXPECT_EQ(lines[0], "Search Tabs");
    EXPECT_EQ(lines[1], "Back to Where You Were");
}

}  // namespace
}  // namespace norvale
