/*
 * Turns panel actions into menu items and checks what comes out: where separators fall, which key
 * equivalent the key caps give, and what runs when an item is chosen. Each test builds its actions
 * with line(), whose run adds the line's id to a list owned by the test, so the order of ids in
 * that list shows what ran. Items can be run through their own action or through a Runner by tag.
 */
#include "Panel/Views/RowMenu.h"

#include "Panel/Views/Runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Action = PanelModel::Action;
using Strings = std::vector<std::string>;

// Each modifier is a single bit of its own, so they combine with "|" and the order of the caps
// does not matter.
constexpr std::uint64_t shift = 0x20000;
constexpr std::uint64_t control = 0x40000;
constexpr std::uint64_t option = 0x80000;
constexpr std::uint64_t command = 0x100000;

Action line(std::string id, std::int64_t group, Strings& ran, std::vector<std::string> keys = {}) {
    Action action;
    action.id = id;
    action.title = "Line " + id;
    action.keys = std::move(keys);
    action.group = group;
    // The list is held by reference and must outlive the action; the id is copied.
    action.run = [&ran, id] { ran.push_back(id); };
    return action;
}

// The menu's items as titles, "-" for a separator.
Strings shape(const std::vector<MenuItem>& items) {
    Strings titles;
    for (const MenuItem& item : items) titles.push_back(item.isSeparator ? "-" : item.title);
    return titles;
}

TEST(RowMenu, ASeparatorStandsWhereverTheGroupChanges) {
    Strings ran;
    auto items = RowMenu::menu({line("a", 0, ran), line("b", 0, ran), line("c", 1, ran), line("d", 3, ran)});
    // Only a change of group counts, not its size: going from 1 to 3 gives one separator, and none
    // stands at either end.
    EXPECT_EQ(shape(items), (Strings{"Line a", "Line b", "-", "Line c", "-", "Line d"}));
    EXPECT_TRUE(RowMenu::menu({}).empty());
}

TEST(RowMenu, KeyCapsBecomeTheItemsKeyEquivalent) {
    struct Case {
        std::vector<std::string> keys;
        std::string key;
        std::uint64_t modifiers;
    };
    // Letters come out in lower case, with shift kept only as a modifier. The arrows are U+F700
    // and U+F701 in UTF-8. Of several plain keys the last one stands: "P", "⌘", "C" gives "c".
    const Case cases[] = {
        {{"⌘", "⇧", "W"}, "w", command | shift},
        {{"⌥", "⌘", "↑"}, "\xEF\x9C\x80", option | command},
        {{"⌥", "⌘", "↓"}, "\xEF\x9C\x81", option | command},
        {{"⌘", "↩"}, "\r", command},
        {{"⌃", "K"}, "k", control},
        {{"P", "⌘", "C"}, "c", command},
        {{}, "", 0},
    };
    for (const Case& c : cases) {
        Strings ran;
        auto items = RowMenu::menu({line("x", 0, ran, c.keys)});
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].keyEquivalent, c.key) << c.keys.size();
        EXPECT_EQ(items[0].modifiers, c.modifiers) << c.key;
    }
}

TEST(RowMenu, ItemsRunTheirLineByTagAndADisabledLineNever) {
    Strings ran;
    Action closed = line("close", 0, ran);
    closed.enabled = false;
    std::vector<MenuItem> items = RowMenu::menu({line("pin", 0, ran), closed, line("copy", 1, ran)});
    ASSERT_EQ(shape(items), (Strings{"Line pin", "Line close", "-", "Line copy"}));
    EXPECT_EQ(items[0].tag, 0);
    EXPECT_EQ(items[1].tag, 1);
    // Tags number the lines, not the items. The separator at index 2 takes none, so the item at
    // index 3 has tag 2.
    EXPECT_EQ(items[3].tag, 2);
    EXPECT_FALSE(items[1].enabled);

    // The lines the menu was made from are gone; the items still hold them.
    auto copy = items[3].action;
    items.clear();
    copy();
    EXPECT_EQ(ran, Strings{"copy"});

    RowMenu::Runner runner({line("pin", 0, ran), closed});
    runner.fire(1);
    // The runner has two lines, so 2 is the first tag past them.
    runner.fire(2);
    runner.fire(-1);
    EXPECT_EQ(ran, Strings{"copy"}) << "a disabled line or a tag past the lines runs nothing";
    runner.fire(0);
    EXPECT_EQ(ran, (Strings{"copy", "pin"}));
}

TEST(RowMenu, SubLinesBecomeASubmenuAndIconsAreKept) {
    Strings ran;
    Action openIn = line("openIn", 0, ran);
    openIn.run = nullptr;
    Action there = line("open|com.google.Chrome|Default", 0, ran);
    there.icon = Image{.width = 32, .height = 32, .argb = std::vector<std::uint32_t>(32 * 32, 0xff336699u), .name = "Chrome"};
    openIn.children = std::vector<Action>{there, line("open|none", 1, ran)};
    auto items = RowMenu::menu({openIn});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(shape(items[0].submenu), (Strings{"Line open|com.google.Chrome|Default", "-", "Line open|none"}));
    ASSERT_TRUE(items[0].submenu[0].image);
    EXPECT_EQ(items[0].submenu[0].image->name, "Chrome");
    // Index 1 is the separator between groups 0 and 1.
    items[0].submenu[2].action();
    // Its run is null, yet the item's action can still be called.
    items[0].action();
    EXPECT_EQ(ran, Strings{"open|none"}) << "a line without a run of its own does nothing";
}

}  // namespace
}  // namespace norvale
