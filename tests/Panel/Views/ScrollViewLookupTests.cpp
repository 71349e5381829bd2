/*
 * Finds the scroll view of a panel's list from a click and turns the click into a height within
 * the list's content. Both steps rest on scrollViews(), whose order is checked first, since the
 * list is the first tall one under the point. The tests use a small widget tree with a low strip
 * of chips as the wrong candidate.
 */
#include "Panel/Views/ScrollViewLookup.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace norvale {
namespace {

// A panel's content as the lookup meets it: a strip of chips 28 points high that scrolls sideways, and
// under it the list, 200 points high over a document of 600.
class ScrollViewLookupTest : public ::testing::Test {
protected:
    ScrollViewLookupTest() {
        content->setGeometry(0, 0, 750, 300);
        // Content owns the scroll areas through Qt's parents, so the plain pointers below need no
        // deleting.
        chips = new QScrollArea(content.get());
        chips->setGeometry(0, 20, 750, 28);
        chips->setWidget(new QWidget);
        chips->widget()->resize(1200, 28);
        list = new QScrollArea(content.get());
        list->setGeometry(0, 60, 750, 200);
        // With neither frame nor scroll bars the viewport fills all 200 points, so a click's
        // offset in the list needs no correction.
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* document = new QWidget;
        document->resize(750, 600);
        list->setWidget(document);
        nested = new QScrollArea(document);
        // Covers only the top left corner, so the clicks at x = 300 miss it.
        nested->setGeometry(0, 0, 100, 100);
        content->show();
    }

    std::unique_ptr<QWidget> content = std::make_unique<QWidget>();
    QScrollArea* chips = nullptr;
    QScrollArea* list = nullptr;
    QScrollArea* nested = nullptr;
};

TEST_F(ScrollViewLookupTest, ScrollViewsComeDepthFirstParentsAheadOfTheirChildren) {
    const auto found = ScrollViewLookup::scrollViews(content.get());
    EXPECT_EQ(found, (std::vector<QAbstractScrollArea*>{chips, list, nested}));
    EXPECT_EQ(ScrollViewLookup::scrollViews(list).front(), list) << "a scroll view comes first itself";
}

TEST_F(ScrollViewLookupTest, TheListIsTheFirstTallScrollViewUnderTheClick) {
    EXPECT_EQ(ScrollViewLookup::listScrollView(content.get(), QPoint(300, 30)), nullptr)
        << "a strip of chips is never the list";
    EXPECT_EQ(ScrollViewLookup::listScrollView(content.get(), QPoint(300, 150)), list);
    // The list covers 60 to 260, so 280 is below it.
    EXPECT_EQ(ScrollViewLookup::listScrollView(content.get(), QPoint(300, 280)), nullptr);
}

TEST_F(ScrollViewLookupTest, AClickIsMeasuredFromTheTopOfTheListsContent) {
    EXPECT_EQ(ScrollViewLookup::listY(content.get(), QPoint(300, 70)), 10);
    list->verticalScrollBar()->setValue(150);
    // 70 - 60 is 10 into the viewport, and the scroll adds 150.
    EXPECT_EQ(ScrollViewLookup::listY(content.get(), QPoint(300, 70)), 160) << "scrolled by 150";
    EXPECT_EQ(ScrollViewLookup::listY(content.get(), QPoint(300, 30)), std::nullopt);
    EXPECT_EQ(ScrollViewLookup::listY(content.get(), QPoint(300, 290)), std::nullopt);
}

}  // namespace
}  // namespace norvale
