/*
 * Registers hot keys through platform::hotKeys(), plays the user and the other apps through
 * desktop(), and checks which events come back. A press or release only queues an event; the
 * handler runs when the loop does, so what a test finds in the shared list depends on whether it
 * has run the loop since. Key names are checked apart from this, on a desktop of their own and
 * without a loop.
 */
#include "DesktopFixture.h"

#include "Platform/HotKeys.h"

namespace norvale::sim {
namespace {

constexpr std::uint16_t space = 49;
constexpr std::uint16_t keyK = 40;
constexpr std::uint32_t signature = fourCharCode("NVHK");

class SimHotKeysTest : public DesktopFixture {
protected:
    SimHotKeysTest() {
        // An event that carries an error in place of its id is stored as id 0. The tests register
        // ids from 1 up, so 0 cannot be mistaken for a registered key.
        platform::hotKeys().installEventHandler([this](const HotKeyEvent& event) {
            heard.emplace_back(event.kind, event.hotKeyID ? event.hotKeyID->id : 0);
            return noErr;
        });
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> heard;  // kind, id
};

TEST_F(SimHotKeysTest, ACombinationAnotherAppHoldsIsRefused) {
    desktop().holdHotKey(space, carbon::cmdKey, "Spotlight");
    auto taken = platform::hotKeys().registerHotKey(space, carbon::cmdKey, {signature, 1});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), eventHotKeyExistsErr);
    // Modifiers are part of the combination, so command-shift-space is free although command-space
    // is held.
    EXPECT_TRUE(platform::hotKeys().registerHotKey(space, carbon::cmdKey | carbon::shiftKey, {signature, 2}));

    desktop().pressHotKey(space, carbon::cmdKey);
    loop.runUntilIdle();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(desktop().journal().back(), "⌘key 49 went to Spotlight");
}

TEST_F(SimHotKeysTest, RegisteringTheSameCombinationTwiceIsRefused) {
    ASSERT_TRUE(platform::hotKeys().registerHotKey(keyK, carbon::controlKey, {signature, 1}));
    EXPECT_EQ(platform::hotKeys().registerHotKey(keyK, carbon::controlKey, {signature, 2}).error(), eventHotKeyExistsErr);
}

TEST_F(SimHotKeysTest, PressesAndReleasesReachTheHandlerOnTheLoopInOrder) {
    auto ref = platform::hotKeys().registerHotKey(keyK, carbon::controlKey | carbon::optionKey, {signature, 7});
    ASSERT_TRUE(ref);
    desktop().pressHotKey(keyK, carbon::controlKey | carbon::optionKey);
    desktop().releaseHotKey(keyK, carbon::controlKey | carbon::optionKey);
    desktop().postHotKeyEvent(HotKeyEvent{5, std::unexpected(eventParameterNotFoundErr)});
    // Delivery must not happen inside the press call itself, so the list is still empty until the
    // loop runs.
    EXPECT_TRUE(heard.empty());
    loop.runUntilIdle();
    using Kind = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(heard, (std::vector<Kind>{{5, 7}, {6, 7}, {5, 0}}));

    EXPECT_EQ(platform::hotKeys().unregisterHotKey(*ref), noErr);
    // The first call ends the registration, so the same ref is refused the second time.
    EXPECT_EQ(platform::hotKeys().unregisterHotKey(*ref), eventHotKeyInvalidErr);
    desktop().pressHotKey(keyK, carbon::controlKey | carbon::optionKey);
    loop.runUntilIdle();
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_TRUE(desktop().registeredHotKeys().empty());
}

TEST(KeyboardLayout, KeyNamesFollowTheCurrentLayout) {
    struct Case {
        const char* layout;
        std::uint16_t keyCode;
        std::optional<std::string> name;
    };
    std::vector<Case> cases{
        {"com.apple.keylayout.US", 6, "z"},       {"com.apple.keylayout.German", 6, "y"},
        {"com.apple.keylayout.US", 27, "-"},      {"com.apple.keylayout.German", 27, "ß"},
        {"com.apple.keylayout.German", 41, "ö"},  {"com.apple.keylayout.US", 49, " "},
        {"com.apple.keylayout.US", 999, std::nullopt}, {"com.example.Unknown", 0, std::nullopt},
    };
    SimDesktop desktop;
    SimHotKeys hotKeys(desktop);
    for (const auto& c : cases) {
        // The same code gives a different name under another layout: 6 is "z" on the US one and
        // "y" on the German one. A code or a layout that is not known gives no name.
        desktop.setKeyboardLayout(c.layout);
        EXPECT_EQ(hotKeys.translateKey(c.keyCode), c.name) << c.layout << " " << c.keyCode;
    }
    desktop.setKeyboardLayout("com.apple.keylayout.German");
    EXPECT_EQ(hotKeys.currentLayoutName(), "German");
    desktop.setLayoutDataAvailable(false);
    EXPECT_FALSE(hotKeys.translateKey(0).has_value());
}

}  // namespace
}  // namespace norvale::sim
