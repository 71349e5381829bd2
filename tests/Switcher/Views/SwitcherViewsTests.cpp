// The switcher's grid, card and zoom views drawn from a model: where the cards stand, which is picked,
// what a click reports, the texts they show and read aloud, and where the large card stands.

#include "Model/AppWindow.h"
#include "Switcher/Views/SwitcherCard.h"
#include "Switcher/Views/SwitcherIcon.h"
#include "Switcher/Views/SwitcherZoomView.h"
#include "Switcher/Views/WindowSwitcherView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norvale {
namespace {

// Every item shares one process and app, so only the window ID and the title tell two of them
// apart.
PanelModel::Item appWindow(int number, std::string title) {
    return PanelModel::Item{AppWindow{.pid = 700, .bundleID = "com.example.writer", .appName = "Writer",
                                      .title = std::move(title), .windowID = std::uint32_t(number)}};
}

// The number gives both the window ID and the title. Without a pin the card has no key to show or
// read aloud.
WindowSwitcherModel::Card card(int number, std::optional<int> pin = std::nullopt) {
    std::string title = "Window " + std::to_string(number);
    return {.item = appWindow(number, title), .title = title, .detail = "Writer", .pin = pin};
}

// The pixel vector must hold width times height entries, here 56 * 35 = 1960. Each call makes a
// new object with equal pixels, so comparing the shared pointers tells which picture a view holds.
std::shared_ptr<const Image> picture() {
    return std::make_shared<const Image>(Image{.width = 56, .height = 35, .argb = std::vector<std::uint32_t>(56 * 35, 0xFF2A78D6)});
}

class SwitcherViewsTest : public ::testing::Test {
protected:
    // The closure reads the flag through the fixture on each call, so a test can change it after a
    // view is built. The default icon lookup finds nothing, which leads to the placeholder.
    SwitcherViewsTest() {
        look.reduceMotion = [this] { return still; };
        look.icon = [](const PanelModel::Item&) { return std::optional<Image>(); };
    }

    WindowSwitcherModel model;
    WindowPictures pictures;
    SwitcherLook look;
    bool still = true;
    std::vector<int> chosen;
};

// Cards of 300 x 225 stand 12 points apart, which puts columns at 0, 312 and 624 and rows at 0,
// 237 and 474. The seventh card has index 6: row 6 / 3 = 2, column 6 % 3 = 0.
TEST_F(SwitcherViewsTest, SevenCardsAtThreeColumnsStandInRowsOfThreeThreeAndOne) {
    std::vector<WindowSwitcherModel::Card> cards;
    for (int number = 1; number <= 7; ++number) cards.push_back(card(number));
    model.setCards(cards);
    model.setColumns(3);
    model.setSelection(6);
    WindowSwitcherView view(model, pictures, look, [this](int index) { chosen.push_back(index); });
    // The third row starts at 474, below this height of 301. The expected places are relative to
    // the cards' parent widget and don't shrink to fit the view.
    view.resize(956, 301);
    const auto& shown = view.cardViews();
    ASSERT_EQ(shown.size(), 7u);
    const QPoint places[] = {{0, 0}, {312, 0}, {624, 0}, {0, 237}, {312, 237}, {624, 237}, {0, 474}};
    for (std::size_t index = 0; index < shown.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(shown[index]->pos(), places[index]);
        EXPECT_EQ(shown[index]->size(), QSize(300, 225));
        EXPECT_EQ(shown[index]->isPicked(), index == 6);
    }
    QTest::mouseClick(shown[6], Qt::LeftButton, {}, QPoint(150, 200));
    // A point near the corner, away from the card's content, must count as the card too.
    QTest::mouseClick(shown[6], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(chosen, (std::vector<int>{6, 6})) << "the picked card, its empty corner included, still reports";
}

// Zero columns would leave nothing to divide the index by, so it counts as one and the second card
// goes below the first, at 225 + 12 = 237. Selection 5 is past the two cards and must mark
// neither.
TEST_F(SwitcherViewsTest, ColumnsOfZeroMakeOneColumnAndASelectionOutsideTheCardsPicksNone) {
    model.setCards({card(1), card(2)});
    model.setColumns(0);
    model.setSelection(5);
    WindowSwitcherView view(model, pictures, look, nullptr);
    ASSERT_EQ(view.cardViews().size(), 2u);
    EXPECT_EQ(view.cardViews()[1]->pos(), QPoint(0, 237));
    EXPECT_FALSE(view.cardViews()[0]->isPicked());
    EXPECT_FALSE(view.cardViews()[1]->isPicked());
}

TEST_F(SwitcherViewsTest, TheGridFollowsTheModelAndItsPictures) {
    model.setCards({card(1), card(2)});
    model.setColumns(2);
    WindowSwitcherView view(model, pictures, look, nullptr);
    EXPECT_FALSE(view.cardViews()[1]->hasPicture());
    // Pictures are keyed by the card's id, so only the second card gains one.
    pictures.images.set({{model.cards()[1].id(), picture()}});
    model.setSelection(1);
    // Both the picture and the selection change before this single pass of events, after which the
    // view must show both.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.cardViews()[1]->hasPicture());
    EXPECT_TRUE(view.cardViews()[1]->isPicked());
    model.setQuery("draft");
    QCoreApplication::processEvents();
    EXPECT_EQ(view.searchField()->text(), "draft");
}

// Queries that look like printf or fmt placeholders must come out letter for letter. Used as the
// format string itself, such a query would be interpreted instead.
TEST(SwitcherTexts, TheQueryIsOnlyAnArgumentOfTheNoMatchLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "No window matches “”"},
        {"draft", "No window matches “draft”"},
        {"%s%n%@", "No window matches “%s%n%@”"},
        {"{} {0}", "No window matches “{} {0}”"},
    };
    for (const auto& [query, line] : cases) EXPECT_EQ(WindowSwitcherView::noMatch(query), line);
}

// The parts are joined by commas, and the pin part appears only when there is a pin. The last
// check puts placeholders in the title to show that it is not read as a format.
TEST(SwitcherTexts, ACardIsReadAloudWithItsTitleDetailAndPinKey) {
    EXPECT_EQ(SwitcherCard::accessibilityLabel(card(1)), "Window 1, Writer");
    auto pinned = card(1, 3);
    EXPECT_EQ(SwitcherCard::accessibilityLabel(pinned), "Window 1, Writer, ⌥3");
    pinned.title = "%s %n {}";
    EXPECT_EQ(SwitcherCard::accessibilityLabel(pinned), "%s %n {}, Writer, ⌥3");
}

TEST_F(SwitcherViewsTest, AnAppWindowWithoutAnIconShowsTheFaintSquareAndOtherRowsNothing) {
    SwitcherIcon app(appWindow(1, "Draft"), look, 20);
    EXPECT_EQ(app.shows(), SwitcherIcon::Shows::placeholder);
    SwitcherIcon other(PanelModel::Item{PanelModel::Item::ShowAllWindows{.count = 3}}, look, 20);
    EXPECT_EQ(other.shows(), SwitcherIcon::Shows::nothing);
    // The icon view was built before this lookup was replaced, yet it must find the new one: it
    // reads the look it was given by reference and keeps no copy.
    look.icon = [](const PanelModel::Item&) {
        return std::optional<Image>(Image{.width = 2, .height = 2, .argb = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}});
    };
    EXPECT_EQ(app.shows(), SwitcherIcon::Shows::icon);
}

class ZoomViewTest : public SwitcherViewsTest {
protected:
    // The view is a member with an initializer, so it is built on an empty model before this body
    // runs. It has to pick up the card, target and origin from the later changes.
    ZoomViewTest() {
        model.setCards({card(1)});
        model.setSelection(0);
        model.setZoomTarget({{300, 100}, {600, 400}});
        model.setZoomOrigin({{16, 60}, {300, 225}});
        view.resize(1200, 700);
    }
    void click(QPoint at) { QTest::mouseClick(&view, Qt::LeftButton, {}, at); }

    std::vector<bool> clicks;
    // Declared after the click list its callback writes to, so the list is still there while the
    // view is destroyed.
    SwitcherZoomView view{model, pictures, look, [this](bool onCard) { clicks.push_back(onCard); }};
};

TEST_F(ZoomViewTest, WithoutAPictureOnlyTheClearBackdropIsThere) {
    model.setZoomed(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.showsCard());
    // The point lies inside the target, 300 to 900 across and 100 to 500 down, yet it reports
    // false because no card is drawn there.
    click({600, 300});
    EXPECT_EQ(clicks, std::vector<bool>{false});
}

TEST_F(ZoomViewTest, ZoomedTheLargeCardStandsAtTheTargetAndTellsClicksOnItFromClicksBeside) {
    pictures.images.set({{model.cards()[0].id(), picture()}});
    model.setZoomed(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.showsCard());
    EXPECT_EQ(view.picture(), pictures.images.peek().begin()->second) << "the small picture until the sharp one comes";
    EXPECT_EQ(view.cardFrame(), QRectF(300, 100, 600, 400));
    // This point is 5 points inside the target's corner and reports true; the next one is left of
    // it and below it and reports false.
    click({305, 105});
    click({100, 600});
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
    auto sharp = picture();
    pictures.sharp.set({{model.cards()[0].id(), sharp}});
    // Equal pixels would not be enough here: the check compares pointers, so the view must have
    // moved from the small picture to this one.
    EXPECT_EQ(view.picture(), sharp);
}

// The origin is 20 wide against a target of 600, a scale of 0.033, so the floor of 0.05 applies
// and the card is 30 wide. It keeps the origin's centre: 16 + 20 / 2 = 26 across and 60 + 15 / 2 =
// 67.5 down.
TEST_F(ZoomViewTest, NotZoomedItTakesNoClicksAndStandsAtTheCardNoSmallerThanATwentiethOfTheTarget) {
    pictures.images.set({{model.cards()[0].id(), picture()}});
    still = false;
    model.setZoomOrigin({{16, 60}, {20, 15}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRectF frame = view.cardFrame();
    EXPECT_DOUBLE_EQ(frame.width(), 600 * 0.05) << "20 / 600 is under 5 %";
    EXPECT_EQ(frame.center(), QPointF(26, 67.5));
}

}  // namespace
}  // namespace norvale
