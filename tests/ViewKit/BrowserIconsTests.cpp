/*
 * Checks how a browser's icon is looked up, kept, scaled and painted, using applications added to
 * a simulated desktop. The first tests ask the lookup directly and tell images apart by their
 * names; the later ones render the icon and label views and read single pixels. A bundle has to be
 * added before the lookup or view that should find it.
 */
#include "Browsers/BrowserIcons.h"

#include "Platform/DesktopFixture.h"
#include "Platform/Platform.h"
#include "Support/Render.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/BrowserLabel.h"
#include "ViewKit/TextLabel.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <string>

namespace norvale {
namespace {

using testing::render;

// A square of one colour, named for what it shows.
Image square(int side, std::uint32_t argb, std::string name) {
    return Image{side, side, std::vector<std::uint32_t>(std::size_t(side) * std::size_t(side), argb), std::move(name)};
}

class BrowserIconsTest : public sim::DesktopFixture {
protected:
    // The path comes from the name, so a second install under the same name describes the same
    // application with another icon.
    void install(const std::string& bundleID, const std::string& name, std::optional<Image> icon) {
        sim::SimDesktop::Bundle bundle{.path = "/Applications/" + name + ".app", .icon = std::move(icon)};
        bundle.info.identifier = bundleID;
        bundle.info.name = name;
        desktop().addBundle(bundle);
    }

    static BrowserKind kind(std::string bundleID) {
        return BrowserKind{std::move(bundleID), "Browser", std::nullopt, BrowserKind::Family::windows, std::nullopt};
    }

    // The workspace is passed as a function, so it can be fetched at the time of a lookup instead
    // of being bound when this member is built.
    BrowserIcons icons{[]() -> Workspace& { return platform::workspace(); }};
};

TEST_F(BrowserIconsTest, ABrowserNotInstalledGivesNoIconAndIsFoundOnceInstalled) {
    const BrowserKind orbit = kind("com.example.orbit");
    EXPECT_EQ(icons.icon(orbit), std::nullopt);
    // Asking twice before the install shows that a miss stays a miss; the lookup after the install
    // shows that a miss isn't kept.
    EXPECT_EQ(icons.icon(orbit), std::nullopt);

    install(orbit.bundleID, "Orbit", square(4, 0xff2060a0, "Orbit"));
    auto found = icons.icon(orbit);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Orbit");
}

TEST_F(BrowserIconsTest, AnIconOnceFoundIsKeptForTheLifeOfTheProcess) {
    const BrowserKind orbit = kind("com.example.orbit");
    install(orbit.bundleID, "Orbit", square(4, 0xff2060a0, "first"));
    ASSERT_EQ(icons.icon(orbit)->name, "first");

    // Only the image's name and colour differ from the first install, so getting "first" again
    // means the icon came from what was kept and not from the desktop.
    install(orbit.bundleID, "Orbit", square(4, 0xffa02060, "changed on disk"));
    EXPECT_EQ(icons.icon(orbit)->name, "first");
}

TEST_F(BrowserIconsTest, AMissingBrowserKeepsAClearSquareOfItsSize) {
    BrowserIcon icon(kind("com.example.never-installed"), 28);
    EXPECT_EQ(icon.size(), QSize(28, 28));
    EXPECT_EQ(icon.image(), std::nullopt);
    QImage picture = render(icon, false);
    EXPECT_EQ(picture.pixelColor(14, 14).alpha(), 0);
}

TEST_F(BrowserIconsTest, TheIconIsScaledToFitKeepingItsProportions) {
    const BrowserKind wide = kind("com.example.wide-icon");
    Image image{8, 4, std::vector<std::uint32_t>(32, 0xff20a060), "wide"};
    install(wide.bundleID, "Wide", image);
    // The 8 by 4 image becomes 16 by 8 at size 16 and 28 by 14 at size 28, which leaves clear
    // bands of 4 and 7 rows above and below. Row 1 therefore falls in the upper band, while column
    // 1 of the middle row is already inside the picture.
    for (int size : {16, 28}) {
        BrowserIcon icon(wide, size);
        QImage picture = render(icon, false);
        // Full width, half the height, in the middle.
        EXPECT_EQ(picture.pixelColor(size / 2, size / 2), QColor(0x20, 0xa0, 0x60)) << size;
        EXPECT_EQ(picture.pixelColor(size / 2, 1).alpha(), 0) << size;
        EXPECT_EQ(picture.pixelColor(1, size / 2), QColor(0x20, 0xa0, 0x60)) << size;
    }
}

TEST_F(BrowserIconsTest, TheLabelsNameIsWhiteOnDarkAndBlackOnLightAtSixtyPercent) {
    BrowserLabel label(kind("com.example.label"), "A browser with a rather long name indeed");
    label.adjustSize();
    TextLabel* name = label.nameLabel();
    // One line at full length.
    const double width = QFontMetricsF(name->font()).horizontalAdvance(name->text());
    // The measured width can have a fraction; cutting it off keeps a label of whole pixels from
    // failing by less than one.
    EXPECT_GE(name->width(), int(width));
    EXPECT_EQ(name->x(), 16 + BrowserLabel::spacing);
    for (bool dark : {true, false}) {
        QImage picture = render(label, dark);
        // Glyph edges are blended, so only the strongest pixel shows the ink at its full opacity:
        // 60 percent of 255 is 153. The scan starts at the name's left edge to keep the icon out
        // of it. If no text were painted, the value would stay 0 and the check below would fail.
        int strongest = 0;
        QColor ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = name->x(); x < picture.width(); ++x)
                if (picture.pixelColor(x, y).alpha() > strongest) {
                    strongest = picture.pixelColor(x, y).alpha();
                    ink = picture.pixelColor(x, y);
                }
        EXPECT_NEAR(strongest, 153, 3) << dark;
        EXPECT_EQ(ink.red(), dark ? 255 : 0) << dark;
    }
}

}  // namespace
}  // namespace norvale
