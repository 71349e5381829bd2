// The search panel's views drawn offscreen over a small desktop: their sizes, paddings, fills and
// thresholds, and what they hand back to the model.

#include "Panel/SectionsFixture.h"

#include "Foundation/Text.h"
#include "Panel/PanelController.h"
#include "Panel/Views/AccountChips.h"
#include "Panel/Views/BarHint.h"
#include "Panel/Views/BottomBar.h"
#include "Panel/Views/DestinationList.h"
#include "Panel/Views/EdgeDissolve.h"
#include "Panel/Views/LitText.h"
#include "Panel/Views/RowHighlight.h"
#include "Panel/Views/RowIconView.h"
#include "Panel/Views/RowView.h"
#include "Panel/Views/SectionHeader.h"
#include "Panel/Views/SwitcherPanel.h"
#include "Panel/Views/SwitcherView.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "ViewKit/KeyCap.h"
#include "ViewKit/KeyCaps.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace norvale {
namespace {

using Item = PanelModel::Item;

// Each test builds a view over the model, store and pins of SectionsFixture, changes the model,
// calls settle() and then reads the view. The views' callbacks end in fits and permissionsOpened,
// so a request made by a view is recorded and moves nothing on screen.
class PanelViewsTest : public testing::SectionsFixture {
protected:
    // The constructor runs ahead of the test body, so a view made in a test meets a desktop that
    // already asks for reduced motion.
    PanelViewsTest() { desktop().setReduceMotion(true); }

    // The Row points at the fixture's own members, so it is good only as long as the fixture
    // lives. Selection is left at its default; a test that wants a selected row sets isSelected on
    // the result.
    Row row(Item item) {
        return Row{.model = model.get(), .item = std::move(item), .favicons = &favicons, .pins = &pins,
                   .installed = &catalogue};
    }
    // The two callbacks capture this, so a view made from these parts has to go before the fixture
    // does; a local in a test body does. A test that needs real resizing replaces fit in the
    // returned value.
    SwitcherView::Parts parts() {
        return SwitcherView::Parts{.model = model,
                                   .store = store,
                                   .favicons = favicons,
                                   .pins = pins,
                                   .installed = catalogue,
                                   .measure = measure,
                                   .fit = [this](double height, bool animated) { fits.emplace_back(height, animated); },
                                   .openPermissions = [this] { ++permissionsOpened; }};
    }
    // Lets the views follow what the model was told.
    void settle() {
        // The loop drains first, so what its work posts to Qt is still delivered by the line
        // below. The other way round, those events would wait for the next call.
        loop.runUntilIdle();
        QCoreApplication::processEvents();
    }
    static QColor onLight(const Color& colour) { return colour.qcolor(false); }

    // Height and animated flag of each request, oldest first. Tests clear it just before an
    // action, so its size counts only what that action asked for.
    std::vector<std::pair<double, bool>> fits;
    int permissionsOpened = 0;
};

TEST_F(PanelViewsTest, ARowIs44PointsHighWithItsIconIn26AndItsFillsByState) {
    RowView view(row(Item{liveTab("c3")}), &measure);
    view.resize(700, 44);
    view.show();
    EXPECT_EQ(view.height(), 44);
    EXPECT_EQ(view.highlight()->height(), 44);
    EXPECT_EQ(view.highlight()->content()->contentsMargins(), QMargins(8, 0, 8, 0));
    EXPECT_EQ(view.iconView()->size(), QSize(26, 26));
    EXPECT_EQ(view.title()->text(), "Pasta recipes");
    EXPECT_EQ(view.detail()->text(), "cooking.example.org");

    // The appearance is set before a fill is read, because the same state gives black over light
    // and white over dark.
    QtAppearance::setAppearance(&view, Appearance::aqua);
    EXPECT_EQ(view.highlight()->fill().alpha(), 0);
    view.highlight()->setMenuTarget(true);
    EXPECT_EQ(view.highlight()->fill(), QColor::fromRgbF(0, 0, 0, 0.045f));
    // The row is still the menu target here, so 0.09 in place of 0.045 shows that selection wins
    // when both are set.
    view.highlight()->setSelected(true);
    EXPECT_EQ(view.highlight()->fill(), QColor::fromRgbF(0, 0, 0, 0.09f));
    QtAppearance::setAppearance(&view, Appearance::darkAqua);
    // Nothing was set on the highlight again: the selected fill follows the view's appearance by
    // itself, from black at 0.09 to white at 0.10.
    EXPECT_EQ(view.highlight()->fill(), QColor::fromRgbF(1, 1, 1, 0.10f));
}

TEST_F(PanelViewsTest, AnEqualRowIsNotBuiltAgainAndASelectedOneIs) {
    RowView view(row(Item{liveTab("c3")}), &measure);
    // Read after the constructor, which builds the row once itself, so the checks below count only
    // what set() does.
    const auto built = measure.rows();
    // This Row is made afresh from the same tab, so rows are compared by value. set() answers
    // false and builds nothing when they are equal; otherwise it answers true and builds exactly
    // once.
    EXPECT_FALSE(view.set(row(Item{liveTab("c3")})));
    EXPECT_EQ(measure.rows(), built);
    Row selected = row(Item{liveTab("c3")});
    selected.isSelected = true;
    EXPECT_TRUE(view.set(selected));
    EXPECT_EQ(measure.rows(), built + 1);
    EXPECT_TRUE(view.highlight()->isSelected());
}

TEST_F(PanelViewsTest, APinInItsSlotShowsTheMarkerAndTheOptionKey) {
    RowView pinned(row(Item{Item::PinRow{pins.pins().at(0), liveTab("c4")}}), &measure);
    ASSERT_NE(pinned.pinMarker(), nullptr);
    // The cast gives null for any other kind of widget, and the assertion below stops the test
    // before the caps are read through it.
    auto* keys = dynamic_cast<KeyCaps*>(pinned.slotKeys());
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->caps().size(), 2u);
    EXPECT_EQ(keys->caps()[0]->text(), "⌥");
    // Slots are counted from one on screen: the pin at index 0 answers to key 1.
    EXPECT_EQ(keys->caps()[1]->text(), "1");
    EXPECT_NE(pinned.browserLabel(), nullptr);

    RowView window(row(Item{BrowserWindow::windows(store.tabs()).front()}), &measure);
    EXPECT_EQ(window.browserLabel(), nullptr);
    RowView showAll(row(Item{Item::ShowAllSaved{6}}), &measure);
    // The row that offers all saved items has no pin of its own and so no marker. Its detail label
    // still exists, with empty text, which is why it can be read without a null check.
    EXPECT_EQ(showAll.pinMarker(), nullptr);
    EXPECT_EQ(showAll.detail()->text(), "");
}

TEST_F(PanelViewsTest, AnAsleepPinnedWindowDimsItsIconAndTitle) {
    // A copy, so it outlives the removal from pins on the next line. Clearing its window key and
    // passing no live item is what makes the row asleep.
    Pin windowPin = pins.pins().at(2);
    pins.remove(windowPin);
    windowPin.window->key.reset();
    RowView view(row(Item{Item::PinRow{windowPin, std::nullopt}}), &measure);
    EXPECT_DOUBLE_EQ(view.iconView()->icon().opacity, 0.45);
    ASSERT_FALSE(view.title()->runs().empty());
    QtAppearance::setAppearance(&view, Appearance::aqua);
    // Compared within 0.005 because a colour keeps its alpha in whole steps, so 0.5 need not come
    // back exactly.
    EXPECT_NEAR(view.title()->colourOf(view.title()->runs().front()).alphaF(), 0.5, 0.005);
    EXPECT_EQ(view.browserLabel(), nullptr);
}

TEST_F(PanelViewsTest, LitTextDrawsLitRunsInTheirColour) {
    // The first colour is for plain text and the second for lit text. Characters 0, 1 and 4 are
    // lit, so "abcdef" splits into "ab" lit, "cd" plain, "e" lit and "f" plain: four runs, which
    // begin lit at 0.6 and go on plain at 0.42.
    LitText text("abcdef", {0, 1, 4}, Color::black(0.42), Color::black(0.6), FontWeight::medium);
    QtAppearance::setAppearance(&text, Appearance::aqua);
    ASSERT_EQ(text.runs().size(), 4u);
    EXPECT_NEAR(text.colourOf(text.runs()[0]).alphaF(), 0.6, 0.005);
    EXPECT_NEAR(text.colourOf(text.runs()[1]).alphaF(), 0.42, 0.005);
}

TEST_F(PanelViewsTest, HeadersAre26PointsHighFirstAnd34After) {
    SectionHeader first("Pinned", true);
    // The flag alone decides the height, not where the header stands: a later header takes 8
    // points more than the first.
    SectionHeader later("Recent first", false);
    EXPECT_EQ(first.height(), 26);
    EXPECT_EQ(later.height(), 34);
    EXPECT_EQ(first.title()->height(), 20);
}

TEST_F(PanelViewsTest, TheListFadesPastHalfAPoint) {
    struct Case {
        const char* name;
        double content, viewport, scrolled;
        // Top first, then bottom.
        ListFades fades;
    };
    // The last 8 points of the content are padding and do not count as something left below. With
    // 1000 of content in 400, the end is at 592: scrolled to 591.4 leaves 0.6 and fades, 591.5
    // leaves 0.5 and does not. In the same way 408.5 in 400 counts as fitting, while 408.6 fades
    // at the bottom. The top fades only once the scroll is over 0.5.
    const std::vector<Case> cases = {
        {"a list that fits", 300, 400, 0, {false, false}},
        {"scrolled half a point", 1000, 400, 0.5, {false, true}},
        {"scrolled past half a point", 1000, 400, 0.6, {true, true}},
        {"at the end", 1000, 400, 592, {true, false}},
        {"just over half a point left below", 1000, 400, 591.4, {true, true}},
        {"exactly half a point left below", 1000, 400, 591.5, {true, false}},
        {"a list half a point taller than its viewport", 408.5, 400, 0, {false, false}},
        {"a list just over half a point taller", 408.6, 400, 0, {false, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(SwitcherView::fades(test.content, test.viewport, test.scrolled), test.fades);
    }
    // Rows of 44, headers of 22, 12 between sections, 4 above and 8 below.
    EXPECT_EQ(SwitcherView::contentHeight(2, 5), 5 * 44 + 2 * 22 + 12 + 4 + 8);
}

// follow() takes the row's top and bottom, whether it is the first row, the current scroll and the
// viewport height. It answers with the new scroll offset, or nothing when the row is already in
// view.
TEST_F(PanelViewsTest, TheSelectionIsFollowedByTheLeastScrollAndTheFirstRowShowsItsHeader) {
    // Scrolling just far enough for the first row would stop at 26 and leave its header hidden, so
    // the answer is 0.
    EXPECT_EQ(SwitcherView::follow(26, 70, true, 300, 400), 0);
    // Below the view, the row's bottom is brought to the lower edge: 544 - 400 = 144. Above it, as
    // in the next case, the row's top becomes the offset.
    EXPECT_EQ(SwitcherView::follow(500, 544, false, 0, 400), 144);
    EXPECT_EQ(SwitcherView::follow(100, 144, false, 200, 400), 100);
    // The view shows 200 to 600, and 250 to 294 lies inside it, so there is no need to scroll.
    EXPECT_EQ(SwitcherView::follow(250, 294, false, 200, 400), std::nullopt);
}

TEST_F(PanelViewsTest, TheDissolveMasksTenPointsAtTheTopAnd56AtTheBottom) {
    QWidget list;
    list.resize(300, 400);
    EdgeDissolve mask(&list);
    // A new mask has no fades, so even the very edge is fully opaque until setFades().
    EXPECT_DOUBLE_EQ(mask.opacityAt(0), 1);
    mask.setFades({true, true});
    EXPECT_DOUBLE_EQ(mask.opacityAt(0), 0);
    // Both ramps are linear: 5 of 10 points gives 0.5 at the top, and 28 of 56 gives the same at
    // the bottom.
    EXPECT_DOUBLE_EQ(mask.opacityAt(5), 0.5);
    EXPECT_DOUBLE_EQ(mask.opacityAt(10), 1);
    EXPECT_DOUBLE_EQ(mask.opacityAt(400 - 56), 1);
    EXPECT_DOUBLE_EQ(mask.opacityAt(400 - 28), 0.5);
}

// The panel is opaque, so the fades lay its ground over the list's edges: the rows look dissolved into
// it, and the list itself is drawn once, in place, with nothing rendered offscreen first.
TEST_F(PanelViewsTest, TheFadesLayThePanelsGroundOverTheListsEdges) {
    QWidget list;
    list.resize(300, 400);
    // Plain red rows make the mix readable: whatever is not red in a pixel has come from the
    // ground laid over it.
    auto* rows = new QWidget(&list);
    rows->setGeometry(list.rect());
    rows->setAutoFillBackground(true);
    QPalette red = rows->palette();
    red.setColor(QPalette::Window, Qt::red);
    rows->setPalette(red);
    EdgeDissolve fades(&list);
    fades.setFades({true, true});
    // Qt draws a widget that has a graphics effect through a pixmap first, so a null effect here
    // rules that way out.
    EXPECT_EQ(list.graphicsEffect(), nullptr);

    const QImage drawn = list.grab().toImage();
    // Asked of the list itself rather than written down, so the expected colours hold in whichever
    // appearance the test runs.
    const QColor ground = EdgeDissolve::ground(&list);
    auto near = [](QColor one, QColor other, int within) {
        return std::abs(one.red() - other.red()) <= within && std::abs(one.green() - other.green()) <= within &&
               std::abs(one.blue() - other.blue()) <= within;
    };
    // grab() gives device pixels, so on a screen of scale 2 the point (150, 10) is pixel (300,
    // 20). Without the factor the probes would land in the wrong part of the bands.
    const int scale = int(drawn.devicePixelRatio());
    auto at = [&](int y) { return drawn.pixelColor(150 * scale, y * scale); };
    // The first line of points covers up to a tenth of the 10-point ramp, so as much as 25.5 of
    // 255 of the red may still show. The last covers one point of 56, about 4.6, which is why its
    // tolerance is only 6.
    EXPECT_TRUE(near(at(0), ground, 26)) << "the top edge is nearly all ground";
    EXPECT_TRUE(near(at(399), ground, 6)) << "the bottom edge is all ground";
    // Points 10 and 343 lie just outside the bands, which cover 0 to 10 and 344 to 400, so these
    // must be red exactly, with no tolerance.
    EXPECT_EQ(at(10), QColor(Qt::red));
    EXPECT_EQ(at(200), QColor(Qt::red));
    EXPECT_EQ(at(400 - 57), QColor(Qt::red));
    // Red rows add nothing to green and blue, so halfway those two channels are simply half the
    // ground's.
    const QColor halfway((255 + ground.red()) / 2, ground.green() / 2, ground.blue() / 2);
    EXPECT_TRUE(near(at(400 - 28), halfway, 6)) << "half the bottom band down, half the row and half the ground";
    EXPECT_TRUE(near(at(5), halfway, 14));

    // Turning the fades off has to bring the full red back at both edges, with no ground left from
    // the earlier drawing.
    fades.setFades({false, false});
    const QImage plain = list.grab().toImage();
    EXPECT_EQ(plain.pixelColor(150 * scale, 0), QColor(Qt::red));
    EXPECT_EQ(plain.pixelColor(150 * scale, 399 * scale), QColor(Qt::red));
}

// A page may give its tab a title of a megabyte: a row draws, measures and shapes what a line can show
// of it, a few hundred characters, with the lit characters where they were.
TEST_F(PanelViewsTest, ARowDrawsOnlyWhatALineShowsOfAHugeTitle) {
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "alpha 👍🏽 Straße ";
    // The lit positions count characters as a reader sees them, not bytes: "alpha " takes 0 to 5,
    // and the thumb with its skin tone is the single character 6. Position 500000 lies inside the
    // title but far past what is drawn, so it must be passed over without harm.
    LitText text(huge, {0, 1, 2, 6, 500000}, Color::black(1), Color::black(0.6), FontWeight::semibold);
    const std::string drawn = text.text().toStdString();
    EXPECT_LE(text::characterCount(drawn), 400u);
    EXPECT_GE(text::characterCount(drawn), 100u);
    // What is drawn must be an untouched beginning of the title. A cut through the bytes of the
    // emoji or of "ß" would break this or the run checks below.
    EXPECT_TRUE(std::string_view(huge).starts_with(drawn));
    ASSERT_GE(text.runs().size(), 4u);
    EXPECT_EQ(text.runs()[0], (LitRun{"alp", true}));
    EXPECT_EQ(text.runs()[1], (LitRun{"ha ", false}));
    EXPECT_EQ(text.runs()[2], (LitRun{"👍🏽", true}));

    BrowserTab tab = liveTab("c3");
    tab.title = huge;
    RowView view(row(Item{tab}), &measure);
    view.resize(700, 44);
    view.show();
    // The same limit has to hold when the title comes in through a tab and a row, not only for a
    // LitText made directly.
    EXPECT_LE(text::characterCount(view.title()->text().toStdString()), 400u);
}

TEST_F(PanelViewsTest, ThePanelFitsItsHeightAnimatedOnlyWithAnEmptyQuery) {
    SwitcherView view(parts());
    view.resize(750, 475);
    // The view has asked for a height before it is ever shown.
    ASSERT_FALSE(fits.empty());
    EXPECT_TRUE(fits.back().second);
    // Once more when it first comes on screen, for a panel that was not there to fit yet.
    fits.clear();
    view.show();
    ASSERT_EQ(fits.size(), 1u);
    fits.clear();
    // The Saved mode offers no web search, so a query that finds nothing leaves no section.
    model->setMode(PanelModel::Mode::saved);
    // The mode and the query may each lead to a fit, so only the last request is checked. It comes
    // without animation because a query stands in the field.
    model->setQuery("zzqx");
    settle();
    ASSERT_FALSE(fits.empty());
    // No section: the empty panel, with the chips row.
    EXPECT_EQ(fits.back(), (std::pair<double, bool>{192, false}));
    EXPECT_EQ(view.emptyLine()->text(), "No tab matches \u201Czzqx\u201D");
    // isVisibleTo() asks whether the line would show within this view, whatever the state of the
    // windows above it.
    EXPECT_TRUE(view.emptyLine()->isVisibleTo(&view));
    fits.clear();
    model->setQuery("");
    settle();
    // Exactly one request, and animated again: what counts is the query at the time of the fit,
    // which is now empty.
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_TRUE(fits.back().second);
}

TEST_F(PanelViewsTest, TheShownPanelTakesTheHeightItsViewNeedsKeepingItsTop) {
    desktop().setScreens({Screen{.frame = {{0, 0}, {1440, 900}}, .visibleFrame = {{0, 0}, {1440, 875}}}});
    desktop().setPointer({700, 450});
    HotkeyCenter center{UserDefaults::app(), platform::hotKeys()};
    PanelController controller{PanelController::Parts{
        .model = model, .hotkeys = center, .history = history, .store = store, .installed = installed}};
    // Set once the controller exists, since the closure refers to it, and before show(), which
    // needs a panel to be made.
    controller.makePanel = [&](Appearance) {
        auto made = parts();
        // Replaces the recording callback, so the view's request goes to the controller and really
        // changes the panel's frame.
        made.fit = [&controller](double height, bool animated) { controller.fit(height, animated); };
        return SwitcherPanel::makeSearchPanel(std::move(made));
    };
    controller.show();
    settle();
    auto* panel = dynamic_cast<SwitcherPanel*>(controller.window());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->searchView(), nullptr);
    // The height is optional and empty until the view has fitted, so it is checked before it is
    // read through below.
    ASSERT_TRUE(panel->searchView()->fittedHeight());
    EXPECT_GT(*panel->searchView()->fittedHeight(), 164);
    EXPECT_EQ(panel->frame().size.height, *panel->searchView()->fittedHeight());
    // The top edge stays where the placement put it: 745 points up.
    EXPECT_EQ(panel->frame().maxY(), 745);
    controller.hide();
}

TEST_F(PanelViewsTest, TheSearchRowIs56PointsWithAPlainFieldAndTheRightIcon) {
    SwitcherView view(parts());
    view.resize(750, 475);
    view.show();
    EXPECT_EQ(view.field()->parentWidget()->height(), 56);
    EXPECT_EQ(view.field()->font(), Font::system(20).qfont());
    EXPECT_EQ(view.field()->placeholderText(), "Search tabs");
    EXPECT_EQ(view.fieldIcon()->width(), 26);
    EXPECT_EQ(view.bar()->height(), 36);
    EXPECT_EQ(view.chips()->height(), 28);
    // Compared with the symbol table's own text, so the test does not depend on which glyph stands
    // for the name.
    EXPECT_EQ(view.fieldIcon()->text(), SystemSymbols::text("magnifyingglass"));
}

TEST_F(PanelViewsTest, AResetPutsTheFocusBackIntoTheSearchField) {
    SwitcherView view(parts());
    view.resize(750, 475);
    // A child of the view, so focus can move to it without the window losing its activation.
    // Declared after the view, it is destroyed first and the view does not delete it a second
    // time.
    QLineEdit elsewhere(&view);
    view.show();
    // A widget has focus only in an active window, and activation arrives later than show().
    // Without the wait the next check could fail for that reason alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_TRUE(view.field()->hasFocus());
    elsewhere.setFocus();
    ASSERT_TRUE(elsewhere.hasFocus());
    model->reset();
    settle();
    EXPECT_TRUE(view.field()->hasFocus());
}

TEST_F(PanelViewsTest, TypingWritesTheQueryAndRowsKeepTheirIds) {
    SwitcherView view(parts());
    view.resize(750, 475);
    view.show();
    settle();
    ASSERT_FALSE(view.rowViews().empty());
    for (const auto& [key, rowView] : view.rowViews()) {
        EXPECT_NE(key.find('|'), std::string::npos);
        // A key is the section's id, "|" and the item's id. Cutting at the first bar keeps an item
        // id whole even if it has a bar of its own.
        EXPECT_EQ(key.substr(key.find('|') + 1), rowView->row().item.id());
    }
    // Real key events rather than a call on the model, so the path from the field to the query is
    // tested too.
    QTest::keyClicks(view.field(), "docs");
    settle();
    EXPECT_EQ(model->query(), "docs");
    // rfind() from position 0 can match only at the very start, so this reads as "starts with":
    // under a query each row belongs to the results section.
    for (const auto& [key, rowView] : view.rowViews()) EXPECT_EQ(key.rfind("results|", 0), 0u) << key;
}

TEST_F(PanelViewsTest, MovingTheSelectionRedrawsOnlyTheTwoRowsItTouches) {
    SwitcherView view(parts());
    view.resize(750, 475);
    view.show();
    settle();
    const auto before = measure.rows();
    model->setSelection(1);
    settle();
    // One build for the row that loses the selection and one for the row that gains it. The rest
    // get an equal Row, which set() turns away without building.
    EXPECT_EQ(measure.rows() - before, 2);
}

TEST_F(PanelViewsTest, TheBarShowsItsHintsByState) {
    auto labels = [](const BottomBar& bar) {
        std::vector<std::string> shown;
        for (auto* hint : bar.hints()) shown.push_back(hint->label());
        return shown;
    };
    BottomBar bar(model, store);
    bar.resize(750, 36);
    EXPECT_EQ(bar.height(), 36);
    EXPECT_EQ(bar.status(), QString::fromStdString(model->countLabel()));
    ASSERT_GE(bar.hints().size(), 2u);
    // The first row is a tab: Return jumps to it.
    EXPECT_EQ(bar.hints().front()->label(), "Jump");
    EXPECT_EQ(bar.hints().front()->keys(), (std::vector<std::string>{"↩"}));
    EXPECT_EQ(bar.hints().back()->label(), "Actions");
    EXPECT_EQ(bar.hints().back()->keys(), (std::vector<std::string>{"⌘", "K"}));
    EXPECT_FALSE(bar.hints().back()->isOn());

    model->setActionsOpen(true);
    settle();
    // The hints are asked for again after each settle() instead of being kept, so the test does
    // not rely on the bar reusing its hint widgets.
    EXPECT_TRUE(bar.hints().back()->isOn());
    // Closed before the picker opens, so the single "Open there" below comes from the picker alone
    // and stands in place of the usual hints.
    model->setActionsOpen(false);
    model->chooseDestination();
    settle();
    ASSERT_TRUE(model->destinations());
    EXPECT_EQ(labels(bar), (std::vector<std::string>{"Open there"}));
}

TEST_F(PanelViewsTest, ABrowserThatFailedIsTheBarsStatus) {
    // The failure must be in place before refresh(), which reads the listing and files the problem
    // that the bar then shows instead of its count.
    scripted(safariID).listing = std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -1743, .message = "no"}));
    refresh();
    ASSERT_FALSE(store.problems().empty());
    BottomBar bar(model, store);
    EXPECT_EQ(bar.status(), QString::fromStdString(store.problems().begin()->second));
}

TEST_F(PanelViewsTest, ChipsLightTheProfileOfTheActiveAccount) {
    Account withGoogle = chip(home);
    withGoogle.google = GoogleAccount{.address = "me@example.com"};
    // The active account may carry a Google address that the chip does not have. The address is
    // dropped for the match, so the profile's chip still lights.
    EXPECT_EQ(AccountChips::litAccount(withGoogle), chip(home));
    EXPECT_EQ(AccountChips::litAccount(std::nullopt), std::nullopt);

    AccountChips strip(model, [this] { ++permissionsOpened; });
    EXPECT_EQ(strip.height(), 28);
    ASSERT_FALSE(strip.chips().empty());
    EXPECT_EQ(strip.chips().front()->name(), "All");
    EXPECT_TRUE(strip.chips().front()->isOn());
    EXPECT_EQ(strip.chips().front()->height(), 24);
    EXPECT_EQ(strip.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    model->choose(chip(home));
    settle();
    // Covers the other chips as well: choosing Home must also put "All" out, which was on at
    // first.
    for (auto* shown : strip.chips()) EXPECT_EQ(shown->isOn(), shown->name() == "Home") << shown->name();
}

TEST_F(PanelViewsTest, AChipNamedWithARightToLeftOverrideKeepsItToItself) {
    // The name holds a line break and U+202E, which makes the text after it run from right to left
    // and could spill into what is drawn beside it.
    const Profile hostile{"com.google.Chrome", "Profile 2", "--user-data-dir=evil\n\u202EkroW", std::nullopt};
    auto listing = *scripted(chrome.bundleID).listing;
    listing.push_back(chromeTab(4, "c6", 1, "Plans", "https://plans.example.com/", hostile, true));
    scripted(chrome.bundleID).listedProfiles = {work, home, hostile};
    scripted(chrome.bundleID).listing = listing;
    refresh();

    AccountChips strip(model, [this] { ++permissionsOpened; });
    std::vector<std::string> names;
    for (auto* shown : strip.chips()) names.push_back(shown->name());
    // The line break has become a space and the override is gone, while the remaining letters keep
    // their stored order: "evil kroW".
    EXPECT_NE(std::ranges::find(names, "--user-data-dir=evil kroW"), names.end());
}

TEST_F(PanelViewsTest, AnEmptyDestinationListSaysSoUnderItsHeader) {
    DestinationList list(model, {});
    ASSERT_NE(list.emptyLine(), nullptr);
    EXPECT_EQ(list.emptyLine()->text(), "No other account to open it in.");
    EXPECT_EQ(list.emptyLine()->height(), 44);
}

TEST_F(PanelViewsTest, DestinationLinesAre44HighAndAClickWithoutASelectedRowDoesNothing) {
    const BrowserKind chromeKind = *registry.kind(chrome.bundleID);
    DestinationList list(model, {PanelModel::Destination{chromeKind, home}, PanelModel::Destination{chromeKind, std::nullopt}});
    ASSERT_EQ(list.lines().size(), 2u);
    EXPECT_EQ(list.lines()[0]->height(), 44);
    EXPECT_TRUE(list.lines()[0]->isSelected());
    std::vector<QString> texts;
    for (auto* label : list.lines()[1]->findChildren<TextLabel*>()) texts.push_back(label->text());
    // Without a profile there is no account to name, so both labels of the line fall back to the
    // browser's name.
    EXPECT_EQ(texts, (std::vector<QString>{"Chrome", "Chrome"}));

    // Position -1 stands on no row and the picker was not opened for one, so the click has no page
    // to open.
    model->setSelection(-1);
    list.click(0);
    loop.runUntilIdle();
    EXPECT_EQ(hidden, 0);
}

// A browser that opens pages and writes down which.
class PageRecordingSource : public testing::ScriptedSource {
public:
    using ScriptedSource::ScriptedSource;
    Task<Result<void>> open(std::string address, std::optional<Profile>) override {
        // Written down before success is reported. As this is a coroutine, a test drains the loop
        // before it reads opened.
        opened.push_back(std::move(address));
        co_return Result<void>{};
    }
    std::vector<std::string> opened;
};

class DestinationClickTest : public PanelViewsTest {
protected:
    // Sources made from now on record the pages they open; the fixture's own were made before.
    std::shared_ptr<testing::ScriptedSource> makeScripted(const BrowserKind& kind) override {
        // C++ does not reach this override while the base fixture is being constructed, so those
        // sources are plain scripted ones. A browser first needed later, such as Brave below, gets
        // a recording one.
        auto made = std::make_shared<PageRecordingSource>(kind);
        recording[kind.bundleID] = made;
        return made;
    }
    // Counts items through the sections in order and skips headers, which is how the model numbers
    // its selection. If the row is missing, the test is marked failed but goes on, with -1
    // selecting nothing.
    std::int64_t indexOf(const std::string& rowID) {
        std::int64_t index = 0;
        for (const auto& section : model->sections()) {
            for (const auto& item : section.items) {
                if (item.id() == rowID) return index;
                ++index;
            }
        }
        ADD_FAILURE() << "no row " << rowID;
        return -1;
    }
    std::map<std::string, std::shared_ptr<PageRecordingSource>> recording;
};

TEST_F(DestinationClickTest, AClickOpensThePageOfTheRowThePickerWasOpenedForAfterAReadMovedTheRows) {
    // A copy, so its id and address are still there to compare after the refresh has replaced the
    // store's tabs.
    const BrowserTab design = liveTab("c2");
    model->setSelection(indexOf(Item{design}.id()));
    // The picker takes the selected row at this moment, so the selection has to be set first.
    model->chooseDestination();
    ASSERT_TRUE(model->destinations().has_value());
    const BrowserKind brave = *registry.kind("com.brave.Browser");
    DestinationList list(model, {PanelModel::Destination{brave, std::nullopt}});

    // A read lands while the picker is open: the tab listed first is gone, the rows move up and the
    // selection now stands on another row.
    auto listing = *scripted(chrome.bundleID).listing;
    listing.erase(listing.begin());
    scripted(chrome.bundleID).listing = listing;
    refresh();
    ASSERT_TRUE(model->selected());
    // Guards the test itself: if the selection still stood on the same tab, the click below would
    // pass even if it used the current selection.
    ASSERT_NE(model->selected()->id(), Item{design}.id());

    list.click(0);
    loop.runUntilIdle();
    // operator[] would add an empty pointer for an unknown browser, so the entry is checked before
    // it is read.
    ASSERT_TRUE(recording.contains(brave.bundleID));
    EXPECT_EQ(recording[brave.bundleID]->opened, std::vector<std::string>{design.url});
}

}  // namespace
}  // namespace norvale
