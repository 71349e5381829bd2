/*
 * Checks how a colour with a light and a dark value resolves, mixes and follows its window, and
 * how a shortcut is split into key caps. Colours are compared as exact components through
 * resolved(), or as eight-bit values through qcolor() and in(). The shortcut tests cover both
 * forms of hotkeyParts(): one takes modifier bits and a key text, the other a Hotkey whose key
 * name depends on the simulated keyboard layout.
 */
#include "Platform/Qt/QtAppearance.h"
#include "Runtime/TestLoop.h"
#include "Support/SimulatedMac.h"
#include "ViewKit/HotkeyParts.h"
#include "ViewKit/Theme.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace norvale {
namespace {

Color::Components rgb(double red, double green, double blue) { return {red, green, blue, 1}; }

TEST(Color, LightAndDarkValuesSplitIntoSrgbComponents) {
    // The first value is the light one, the second the dark one. Each byte becomes a component
    // over 255: 0x1E is 30, 0x8E is 142 and 0x5A is 90.
    const Color colour(0x1E8E5A, 0x5BD68A);
    EXPECT_EQ(colour.resolved(false), rgb(30 / 255.0, 142 / 255.0, 90 / 255.0));
    EXPECT_EQ(colour.resolved(true), rgb(91 / 255.0, 214 / 255.0, 138 / 255.0));
}

TEST(Color, NamedColoursResolvePerAppearance) {
    struct Case {
        const Color& colour;
        QColor light;
        QColor dark;
    };
    const Case cases[] = {
        {Theme::good(), QColor(0x1E, 0x8E, 0x5A), QColor(0x5B, 0xD6, 0x8A)},
        {Theme::warning(), QColor(0xB7, 0x68, 0x0C), QColor(0xFF, 0x9F, 0x43)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour.qcolor(false).rgba(), c.light.rgba());
        EXPECT_EQ(c.colour.qcolor(true).rgba(), c.dark.rgba());
    }
}

TEST(Color, FollowsItsWindowWhenTheAppearanceChangesWithoutARebuild) {
    QWidget window;
    QWidget view(&window);
    QtAppearance::setAppearance(&window, Appearance::darkAqua);
    // The child gets no appearance of its own, so in() has to find the window's at the time of the
    // call. The same colour gives the other value once the window changes.
    EXPECT_EQ(Theme::good().in(&view).rgb(), QColor(0x5B, 0xD6, 0x8A).rgb());
    QtAppearance::setAppearance(&window, Appearance::aqua);
    EXPECT_EQ(Theme::good().in(&view).rgb(), QColor(0x1E, 0x8E, 0x5A).rgb());
}

TEST(Color, MixingMovesEachComponentTowardTheGreyAndDropsOpacity) {
    const Color halfClear = Color::srgb(0.2, 0.4, 0.6, 0.5);
    struct Case {
        double level;
        double fraction;
        Color::Components expected;
    };
    // Each component c becomes c + (level - c) * fraction. Halfway to white, 0.2 gives 0.2 + 0.8 *
    // 0.5 = 0.6; a quarter toward black gives 0.2 - 0.2 * 0.25 = 0.15.
    const Case cases[] = {
        {1, 0, rgb(0.2, 0.4, 0.6)},      // fraction 0 keeps the colour, at full opacity
        {1, 1, rgb(1, 1, 1)},            // all the way to white
        {0, 1, rgb(0, 0, 0)},            // all the way to black
        {1, 0.5, rgb(0.6, 0.7, 0.8)},    // halfway to white
        {0, 0.25, rgb(0.15, 0.3, 0.45)}, // a quarter toward black
    };
    for (const Case& c : cases) {
        const auto mixed = halfClear.mixed(c.level, c.fraction).resolved(false);
        EXPECT_NEAR(mixed.red, c.expected.red, 1e-9);
        EXPECT_NEAR(mixed.green, c.expected.green, 1e-9);
        EXPECT_NEAR(mixed.blue, c.expected.blue, 1e-9);
        EXPECT_EQ(mixed.opacity, 1);
    }
}

TEST(Color, MixingKeepsADynamicColourDynamic) {
    const Color mixed = Theme::good().mixed(1, 1);
    EXPECT_EQ(mixed.resolved(false), rgb(1, 1, 1));
    EXPECT_EQ(mixed.resolved(true), rgb(1, 1, 1));
    // A fraction of 0 must keep the light and dark values apart, so mixing has to work on each of
    // them and not on one resolved colour.
    const Color kept = Theme::good().mixed(0, 0);
    EXPECT_EQ(kept.resolved(true), Theme::good().resolved(true));
    EXPECT_EQ(kept.resolved(false), Theme::good().resolved(false));
}

TEST(HotkeyParts, ModifierGlyphsComeInTheFixedOrderWhateverTheBitsSay) {
    struct Case {
        std::uint64_t modifiers;
        std::string key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, "F5", {"F5"}},
        {0x80000, "Space", {"⌥", "Space"}},
        {0x100000 | 0x20000 | 0x80000 | 0x40000, "K", {"⌃", "⌥", "⇧", "⌘", "K"}},
        {0x100000 | 0x40000, "←", {"⌃", "⌘", "←"}},
        {0x10000 | 0x800000, "A", {"A"}},  // Caps Lock and fn are not shortcut modifiers
    };
    for (const Case& c : cases) EXPECT_EQ(hotkeyParts(c.modifiers, c.key), c.expected) << c.key;
}

TEST(HotkeyParts, AKeystrokesCapsNameItsKeyInTheLayoutInForce) {
    TestLoop loop;
    testing::SimulatedMac mac;
    mac.desktop().setKeyboardLayout("com.apple.keylayout.German");
    // Key code 16 is Y on a US keyboard and Z on a German one, which shows that the layout is
    // consulted.
    EXPECT_EQ(hotkeyParts(Hotkey{16, Hotkey::control | Hotkey::option}), (std::vector<std::string>{"⌃", "⌥", "Z"}));
    EXPECT_EQ(hotkeyParts(Hotkey{49, Hotkey::option}), (std::vector<std::string>{"⌥", "Space"}));
    EXPECT_EQ(hotkeyParts(Hotkey{96}), (std::vector<std::string>{"F5"}));
}

}  // namespace
}  // namespace norvale
