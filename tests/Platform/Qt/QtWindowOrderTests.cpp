#include "Platform/Qt/QtPanel.h"
#include "Platform/Qt/QtWindow.h"
#include "Platform/Qt/QtWindowOrder.h"
#include "Runtime/TestLoop.h"
#include "Staged/ScreenPicture.h"
#include "ViewKit/Support/SimulatedMac.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <filesystem>

namespace norvale {
namespace {

TEST(QtWindowOrder, WindowsStandByLevelThenByWhenTheyCameToTheFront) {
    using Place = QtWindowOrder::Place;
    struct Case {
        Place a, b;
        bool behind;
    };
    const Case cases[] = {
        {{0, 5}, {3, 1}, true},   // a normal window behind a floating panel, however late it came forward
        {{3, 1}, {0, 5}, false},
        {{0, 1}, {0, 2}, true},   // within a level, the one ordered front last stands in front
        {{3, 7}, {3, 2}, false},
        {{25, 1}, {4, 9}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(QtWindowOrder::behind(c.a, c.b), c.behind);
}

// A window that paints itself in one colour.
class Plain final : public QtWindow {
public:
    Plain(QColor colour) : QtWindow("Plain", {200, 100}, {10, 10}), colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }

private:
    QColor colour;
};

class PlainPanel final : public QtPanel {
public:
    PlainPanel(const Rect& frame, QColor colour) : QtPanel(frame, {.level = 3}), colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }

private:
    QColor colour;
};

TEST(ScreenPicture, PaintsTheWindowsWhereTheyStandAndInTheOrderTheyStand) {
    TestLoop loop;
    testing::SimulatedMac mac;
    mac.desktop().setScreens({Screen{{{0, 0}, {1512, 982}}, {{0, 0}, {1512, 949}}, 2}});

    // A floating panel, then two windows over the same place, the red one brought forward last.
    PlainPanel panel({{100, 700}, {200, 100}}, Qt::blue);
    Plain green(Qt::green), red(Qt::red);
    for (QtWindow* window : {static_cast<QtWindow*>(&green), static_cast<QtWindow*>(&red)}) window->setFrame({{150, 650}, {200, 100}});
    panel.orderFront();
    green.makeKeyAndOrderFront();
    red.makeKeyAndOrderFront();

    const auto file = ownTemporary("norvale-screen-picture.png");
    ASSERT_TRUE(ScreenPicture::write(file));
    const QImage picture(QString::fromStdString(file.string()));
    std::filesystem::remove(file);
    // The desktop is the simulated screen, whatever size Qt's own has.
    EXPECT_EQ(picture.size(), QSize(1512, 982));
    const auto at = [&](Point point) { return picture.pixelColor(int(point.x), int(982 - point.y)); };
    EXPECT_EQ(at({120, 790}), QColor(Qt::blue)) << "the panel alone";
    EXPECT_EQ(at({200, 740}), QColor(Qt::blue)) << "the floating panel above both windows";
    EXPECT_EQ(at({320, 700}), QColor(Qt::red)) << "the window ordered front last above the other";
    EXPECT_NE(at({600, 300}), QColor(Qt::red)) << "the desktop";

    green.makeKeyAndOrderFront();
    ASSERT_TRUE(ScreenPicture::write(file));
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).pixelColor(320, 982 - 700), QColor(Qt::green));
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace norvale
