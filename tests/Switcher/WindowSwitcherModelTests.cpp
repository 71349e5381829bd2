/*
 * Checks the switcher's card grid: how a move picks the next card, how the grid scrolls, and when
 * observers are told. The move rule is a pure function tried with a table. The other tests go
 * through a model, where cards, columns, rows and shown rows are set first because viewport,
 * overflow and scrolling are worked out from them.
 */
#include "Switcher/WindowSwitcherModel.h"

#include "Model/AppWindow.h"
#include "Runtime/Observed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvale {
namespace {

using Card = WindowSwitcherModel::Card;

// The number sets both title and window number, so cards made from the same number are equal. The
// test of equal writes relies on that.
Card appCard(int number) {
    AppWindow window{.pid = 400, .bundleID = "com.apple.TextEdit", .appName = "TextEdit",
                     .title = "Note " + std::to_string(number), .windowID = static_cast<std::uint32_t>(100 + number)};
    return {.item = PanelModel::Item{window}, .title = window.title, .detail = "TextEdit"};
}

std::vector<Card> appCards(int count) {
    std::vector<Card> cards;
    for (int number = 0; number < count; ++number) cards.push_back(appCard(number));
    return cards;
}

TEST(WindowSwitcherModelMove, TheMoveTable) {
    struct Case {
        const char* what;
        int count;
        int columns;
        int from;
        int dx;
        int dy;
        bool wraps;
        int to;
    };
    // The sideways step runs along the flat list, then the vertical one by columns: from 0 with
    // (1, 1) it goes to 1 and on to 4. Down from 5 aims at 8, past the 7 cards, and lands on 6; up
    // from 2 wraps to the bottom of its column, also 8, and lands on 6 too. Eight back from 0 is
    // -8 modulo 7, which is 6. A start outside the cards is limited first, 10 to 6 and -4 to 0.
    const Case cases[] = {
        // 7 cards in 3 columns: a last row of one card.
        {"down into a short last row gives the last card", 7, 3, 5, 0, 1, true, 6},
        {"up from the top wraps to the bottom of the column, or the last card", 7, 3, 2, 0, -1, true, 6},
        {"up from the top of a column that reaches the last row", 7, 3, 0, 0, -1, true, 6},
        {"down from the last row wraps to the top of the column", 7, 3, 6, 0, 1, true, 0},
        {"right from the last card wraps to the first", 7, 3, 6, 1, 0, true, 0},
        {"right from the last card without wrapping stays", 7, 3, 6, 1, 0, false, 6},
        {"left from the first card wraps to the last", 7, 3, 0, -1, 0, true, 6},
        {"left from the first card without wrapping stays", 7, 3, 0, -1, 0, false, 0},
        {"right across the end of a row", 7, 3, 2, 1, 0, false, 3},
        {"down without wrapping into a short last row", 7, 3, 4, 0, 1, false, 6},
        {"down from the last row without wrapping stays", 7, 3, 6, 0, 1, false, 6},
        {"up from the first row without wrapping stays", 7, 3, 1, 0, -1, false, 1},
        {"up one row", 7, 3, 4, 0, -1, true, 1},
        {"down one row", 7, 3, 1, 0, 1, true, 4},
        {"sideways first, then down", 7, 3, 0, 1, 1, true, 4},
        {"many back wraps round", 7, 3, 0, -8, 0, true, 6},
        {"many forward without wrapping stops at the end", 7, 3, 5, 9, 0, false, 6},
        // 6 cards in 3 columns: full rows.
        {"up from the top of a full grid", 6, 3, 1, 0, -1, true, 4},
        {"down from the bottom of a full grid", 6, 3, 5, 0, 1, true, 2},
        // Odd starts and grids.
        {"a selection past the cards counts as the last", 7, 3, 10, 1, 0, true, 0},
        {"a negative selection counts as the first", 7, 3, -4, 0, 1, false, 3},
        {"no columns counts as one", 3, 0, 0, 0, 1, false, 1},
        {"no columns, wrapping from the bottom", 3, 0, 2, 0, 1, true, 0},
        {"a single card", 1, 2, 0, 1, 1, true, 0},
        {"no step keeps the limited selection", 7, 3, 9, 0, 0, true, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowSwitcherModel::moved(c.from, c.count, c.columns, c.dx, c.dy, c.wraps), c.to) << c.what;
}

TEST(WindowSwitcherModelMove, MovingOnAnEmptyGridChangesNothing) {
    WindowSwitcherModel model;
    model.setSelection(3);
    model.setOffset(40);
    // With no cards there is nothing to limit the selection to, so 3 and 40 stay as they were set.
    model.move(1, 1, true);
    EXPECT_EQ(model.selection(), 3);
    EXPECT_EQ(model.offset(), 40);
}

TEST(WindowSwitcherModelMove, AMoveScrollsThePickedCardIntoView) {
    // 12 cards in 3 columns, 2 of 4 rows shown.
    WindowSwitcherModel model;
    model.setCards(appCards(12));
    model.setColumns(3);
    model.setRows(4);
    model.setRowsShown(2);
    model.setSelection(1);
    model.move(0, 1, true);
    EXPECT_EQ(model.selection(), 4);
    EXPECT_EQ(model.offset(), 0);
    // Card 7 is in the third row, below the two shown, so the grid scrolls by one row step of 237.
    // Card 10 would need 474 but the offset stops at its largest value: four rows are 245 + 3 ×
    // 237 = 956 high, the viewport is 522, and 434 is left. Wrapping to card 1 scrolls back to 0.
    model.move(0, 1, true);
    EXPECT_EQ(model.selection(), 7);
    EXPECT_EQ(model.offset(), 237);
    model.move(0, 1, true);
    EXPECT_EQ(model.selection(), 10);
    EXPECT_EQ(model.offset(), 434);
    model.move(0, 1, true);
    EXPECT_EQ(model.selection(), 1);
    EXPECT_EQ(model.offset(), 0);
}

TEST(WindowSwitcherModel, StartsEmptyOnOneColumnAndRow) {
    WindowSwitcherModel model;
    EXPECT_TRUE(model.cards().empty());
    EXPECT_EQ(model.selection(), 0);
    EXPECT_EQ(model.query(), "");
    EXPECT_EQ(model.columns(), 1);
    EXPECT_EQ(model.rows(), 1);
    EXPECT_EQ(model.rowsShown(), 1);
    EXPECT_EQ(model.offset(), 0);
    EXPECT_EQ(model.focusToken(), 0);
    EXPECT_FALSE(model.isZoomed());
    EXPECT_EQ(model.zoomTarget(), Rect{});
    EXPECT_EQ(model.zoomOrigin(), Rect{});
    EXPECT_EQ(model.picked(), std::nullopt);
    EXPECT_EQ(model.viewport(), 245);
    // The action can be called before one has been set.
    model.onQuery();
}

TEST(WindowSwitcherModel, TheQueryActionRunsOnlyForADifferentText) {
    WindowSwitcherModel model;
    int runs = 0;
    model.onQuery = [&] { ++runs; };
    model.setQuery("");
    EXPECT_EQ(runs, 0);
    model.setQuery("not");
    model.setQuery("not");
    EXPECT_EQ(runs, 1);
    // Spaces are not trimmed before comparing, so this text differs from "not" and runs the action
    // again.
    model.setQuery("  ");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(model.query(), "  ") << "the search field keeps its spaces";
}

TEST(WindowSwitcherModel, PickedIsNoneOncePastTheCards) {
    WindowSwitcherModel model;
    model.setCards(appCards(3));
    model.setSelection(2);
    ASSERT_TRUE(model.picked());
    EXPECT_EQ(model.picked()->title, "Note 2");
    // Fewer cards do not pull the selection back: it stays at 2, past the last index 1, and
    // picked() has to answer none.
    model.setCards(appCards(2));
    EXPECT_EQ(model.picked(), std::nullopt);
    model.setSelection(-1);
    EXPECT_EQ(model.picked(), std::nullopt);
}

TEST(WindowSwitcherModel, ViewportAndOverflowFollowTheShownRows) {
    struct Case {
        int cards;
        int columns;
        int rows;
        int rowsShown;
        double viewport;
        bool overflows;
    };
    // One row gives 245 and each further shown row adds 237, so two make 482 and three 719. Where
    // more rows are set than shown, 40 is added, as in 522 and 759. The viewport goes by the rows
    // set, the overflow by the cards: 9 cards in 3 columns need three rows, 719 high, more than
    // the 482 of the two rows set.
    const Case cases[] = {
        {7, 3, 3, 2, 522, true},
        {7, 3, 3, 3, 719, false},
        {20, 3, 7, 3, 759, true},
        {2, 2, 1, 1, 245, false},
        {0, 3, 0, 1, 245, false},
        {4, 3, 2, 2, 482, false},  // the cards shrank by typing: the panel keeps its size
        {9, 3, 2, 2, 482, true},
    };
    for (const Case& c : cases) {
        WindowSwitcherModel model;
        model.setCards(appCards(c.cards));
        model.setColumns(c.columns);
        model.setRows(c.rows);
        model.setRowsShown(c.rowsShown);
        EXPECT_EQ(model.viewport(), c.viewport) << c.cards << " cards";
        EXPECT_EQ(model.overflows(), c.overflows) << c.cards << " cards";
        EXPECT_EQ(model.largestOffset() > 0, c.overflows) << c.cards << " cards";
    }
}

TEST(WindowSwitcherModel, CardAtReadsTheGridAsScrolled) {
    WindowSwitcherModel model;
    model.setCards(appCards(7));
    model.setColumns(3);
    EXPECT_EQ(model.cardAt({16, 297}), 3);
    // Points are measured in the viewport, so the offset is added: 100 + 200 = 300 lies in the
    // second row, on card 3, while 40 + 200 = 240 hits no card.
    model.setOffset(200);
    EXPECT_EQ(model.cardAt({16, 100}), 3);
    EXPECT_EQ(model.cardAt({16, 40}), std::nullopt);
}

TEST(WindowSwitcherModel, EqualWritesTellNobody) {
    WindowSwitcherModel model;
    model.setCards(appCards(2));
    int changes = 0;
    auto watching = track(
        [&] {
            model.cards();
            model.selection();
            model.zoomTarget();
            model.offset();
        },
        [&] { ++changes; });
    // This list is built anew with equal cards, so the comparison has to go by value. The next
    // three writes repeat the starting values.
    model.setCards(appCards(2));
    model.setSelection(0);
    model.setZoomTarget({});
    model.setOffset(0);
    EXPECT_EQ(changes, 0);
    model.setZoomTarget({{1, 2}, {3, 4}});
    EXPECT_EQ(changes, 1);
}

TEST(WindowSwitcherModel, ACardWithANewPinTellsTheViews) {
    WindowSwitcherModel model;
    model.setCards(appCards(2));
    int changes = 0;
    auto watching = track([&] { model.cards(); }, [&] { ++changes; });
    auto pinned = appCards(2);
    // Everything else in the card stays equal, so the views hear of the change only if the pin
    // takes part in comparing cards.
    pinned[1].pin = 1;
    model.setCards(pinned);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.cards()[1].pin, 1);
}

}  // namespace
}  // namespace norvale
