/*
 * Builds real settings pages on the simulated Mac, works their controls, and checks both what
 * reaches the stores and what the page then shows. A test sets up the Mac first, because a page
 * reads that state as it is built, then calls show(), clicks, and settles. Settling may rebuild a
 * page and replace its controls, so they are looked up by name again afterwards instead of being
 * reused.
 */
#include "SettingsFixture.h"
#include "ViewKit/Support/Render.h"

#include "Platform/Application.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "ViewKit/HotkeyRecorder.h"
#include "Settings/AboutSettings.h"
#include "Settings/BrowserSettings.h"
#include "Settings/GeneralSettings.h"
#include "Settings/PermissionSettings.h"
#include "Settings/PinSettings.h"
#include "Settings/SettingsPicker.h"
#include "Settings/SettingsText.h"
#include "Settings/SiblingAppIcon.h"
#include "Settings/ShortcutSettings.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QLabel>
#include <QTest>

namespace norvale {
namespace {

using Target = HotkeyCenter::Target;

class SettingsPagesTest : public testing::SettingsFixture {
protected:
    template <typename Page>
    Page& show() {
        auto page = std::make_unique<Page>(services());
        // The reference stays valid after the move below, since only the owning pointer changes
        // hands and the widget stays where it is.
        Page& shown = *page;
        page->resize(720, 900);
        page->show();
        pages.push_back(std::move(page));
        settle();
        return shown;
    }

    // No value means that the key was never stored, which the tests tell apart from a stored empty
    // list. Entries are expected to be strings, as each one is dereferenced unchecked.
    std::optional<std::vector<std::string>> storedExcluded() {
        const auto stored = UserDefaults::app().array("excludedApps");
        if (!stored) return std::nullopt;
        std::vector<std::string> texts;
        for (const PlistValue& value : *stored) texts.push_back(*value.string());
        return texts;
    }

    // Being a member of the derived class, this is destroyed before the fixture's stores, so the
    // pages go while the things they refer to still exist.
    std::vector<std::unique_ptr<QWidget>> pages;
};

// ----- General -----

TEST_F(SettingsPagesTest, NoStoredAppearanceReadsDarkAndAChoiceIsStoredAndAppliedAtOnce) {
    auto& page = show<GeneralSettings>();
    auto* picker = find<SettingsPicker>(&page, "appearance");
    EXPECT_EQ(picker->titles(), (std::vector<std::string>{"Dark", "Light", "Same as the Mac"}));
    EXPECT_EQ(picker->chosen(), 0);
    // The index follows the order of the titles: 1 is Light and 2 is Same as the Mac. The latter
    // clears the application's own appearance, hence no value. Nothing is settled in between, so
    // the choice has to take effect within the call.
    picker->choose(1);
    EXPECT_EQ(UserDefaults::app().text("appearance"), "light");
    EXPECT_EQ(platform::application().appearance(), Appearance::aqua);
    picker->choose(2);
    EXPECT_EQ(UserDefaults::app().text("appearance"), "system");
    EXPECT_EQ(platform::application().appearance(), std::nullopt);
}

TEST_F(SettingsPagesTest, OpenAtLoginRefusedKeepsTheSwitchOnAndShowsTheSystemsReason) {
    mac.services().loginItem().setFailure(LoginItemError{1, "Operation not permitted"});
    auto& page = show<GeneralSettings>();
    click(find<QAbstractButton>(&page, "openAtLogin"));
    settle();
    // The switch was on before the click. As the system refused the change, it has to show on
    // again, and nothing may be stored.
    EXPECT_TRUE(find<QAbstractButton>(&page, "openAtLogin")->isChecked());
    auto* error = find<SettingsText>(&page, "loginError");
    EXPECT_EQ(error->text(), QStringLiteral("Operation not permitted"));
    EXPECT_EQ(error->colour(), Theme::warning());
    EXPECT_FALSE(UserDefaults::app().has("openAtLogin"));

    // With the failure gone, the same click goes through: the message disappears and false is
    // stored.
    mac.services().loginItem().setFailure(std::nullopt);
    click(find<QAbstractButton>(&page, "openAtLogin"));
    settle();
    EXPECT_EQ(page.findChild<SettingsText*>(QStringLiteral("loginError")), nullptr);
    EXPECT_EQ(UserDefaults::app().boolean("openAtLogin"), false);
}

TEST_F(SettingsPagesTest, AnAppSwitchedOffIsStoredByItsBundleAndOneWithoutABundleCannotBe) {
    desktop().addApp({.bundleIdentifier = "com.example.notes", .name = "Notes"});
    const int tool = desktop().addApp({.name = "Tool"});
    auto& page = show<GeneralSettings>();
    auto* notes = find<QAbstractButton>(&page, "app:com.example.notes");
    // An app without a bundle identifier is named by its pid instead. The temporary string lives
    // until the end of the statement, long enough for the lookup.
    auto* unbundled = find<QAbstractButton>(&page, ("app:" + std::to_string(tool)).c_str());
    EXPECT_TRUE(notes->isChecked());
    EXPECT_TRUE(unbundled->isChecked());
    EXPECT_FALSE(unbundled->isEnabled());
    click(notes);
    settle();
    EXPECT_EQ(storedExcluded(), std::vector<std::string>{"com.example.notes"});
    EXPECT_EQ(page.excluded(), std::set<std::string>{"com.example.notes"});
    EXPECT_FALSE(find<QAbstractButton>(&page, "app:com.example.notes")->isChecked());
    // A click that gets through to the disabled switch still writes nothing.
    page.setListed(RunningApp{.pid = tool, .name = "Tool"}, false);
    // Calling setListed directly goes round the disabled switch, so the page itself has to refuse
    // an app that has no bundle identifier to store.
    EXPECT_EQ(storedExcluded(), std::vector<std::string>{"com.example.notes"});
    click(find<QAbstractButton>(&page, "app:com.example.notes"));
    settle();
    // Listing the last excluded app again leaves an empty array in the defaults; the key is not
    // removed.
    EXPECT_EQ(storedExcluded(), std::vector<std::string>{});
}

TEST_F(SettingsPagesTest, TurningOtherAppsWindowsOffHidesTheAppListAndStoresFalse) {
    desktop().addApp({.bundleIdentifier = "com.example.notes", .name = "Notes"});
    auto& page = show<GeneralSettings>();
    EXPECT_EQ(page.sections().size(), 4);
    click(find<QAbstractButton>(&page, "showAppWindows"));
    settle();
    EXPECT_EQ(UserDefaults::app().boolean("showAppWindows"), false);
    // The section that lists the apps goes with the switch, taking the count from 4 to 3.
    EXPECT_EQ(page.sections().size(), 3);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("app:com.example.notes")), nullptr);
}

TEST_F(SettingsPagesTest, TurningOtherAppsWindowsOnReadsThemAtOnce) {
    desktop().setTrusted(true);
    const int notes = desktop().addApp({.bundleIdentifier = "com.example.notes", .name = "Notes"});
    desktop().addWindow({.pid = notes, .frame = Rect{{100, 100}, {600, 400}}, .title = "Groceries"});
    // Stored before the page is built, so the switch starts off and the click below turns it on.
    UserDefaults::app().set("showAppWindows", false);
    auto& page = show<GeneralSettings>();
    // Nothing has been read so far, so the window found after the click must come from a read that
    // the click set off.
    ASSERT_TRUE(appWindows.windows().empty());
    click(find<QAbstractButton>(&page, "showAppWindows"));
    settle();
    EXPECT_EQ(UserDefaults::app().boolean("showAppWindows"), true);
    ASSERT_EQ(appWindows.windows().size(), 1u);
    EXPECT_EQ(appWindows.windows().front().title, "Groceries");
    EXPECT_EQ(appWindows.windows().front().appName, "Notes");
}

// ----- Browsers -----

TEST_F(SettingsPagesTest, TheTorSwitchStartsOffAndStoresTheChoice) {
    auto& page = show<BrowserSettings>();
    auto* tor = find<QAbstractButton>(&page, "readTor");
    EXPECT_FALSE(tor->isChecked());
    click(tor);
    // Checked without settling: the choice is stored during the click itself.
    EXPECT_EQ(UserDefaults::app().boolean("readTor"), true);
}

TEST_F(SettingsPagesTest, ABrowserThatStartsMovesIntoTheRunningGroup) {
    install("com.google.Chrome", "Chrome");
    install("org.mozilla.firefox", "Firefox");
    auto& page = show<BrowserSettings>();
    EXPECT_EQ(page.shownIdentity(), "browsers|com.google.Chrome:false,org.mozilla.firefox:false");
    run("org.mozilla.firefox", "Firefox");
    settle();
    // Running browsers come first whatever the install order, so Firefox moves ahead of Chrome.
    EXPECT_EQ(page.shownIdentity(), "browsers|org.mozilla.firefox:true,com.google.Chrome:false");
}

// ----- Shortcuts -----

class ShortcutPageTest : public SettingsPagesTest {
protected:
    ShortcutPageTest() { desktop().activateSelf(true); }

    ShortcutSettings& showActive() {
        auto& page = show<ShortcutSettings>();
        page.activateWindow();
        // Key presses need an active window, so the page waits until it is one before any shortcut
        // is recorded.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        return page;
    }
    void record(HotkeyRecorder* recorder, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        ASSERT_NE(recorder, nullptr);
        // The click puts the recorder into recording, and the key press then goes to the same
        // button. In the other order there would be nothing to take the keys.
        QTest::mouseClick(recorder->mainButton(), Qt::LeftButton);
        QTest::keyClick(recorder->mainButton(), key, modifiers);
        settle();
    }
};

TEST_F(ShortcutPageTest, ARecordedShortcutIsBoundAndRegisteredAndTakenFromTheRowThatHadIt) {
    // Passes key events on to the simulated desktop for as long as it is in scope, so it is
    // created before the first key press.
    QtKeyEvents keys([this](const Event& event) { return desktop().typeInProgram(event); });
    auto& page = showActive();
    const Hotkey controlOptionK{40, Hotkey::control | Hotkey::option};
    // On macOS, Qt reports the Control key as MetaModifier and the Option key as AltModifier, so
    // this pair matches control and option in the expected hotkey.
    record(page.recorder(Target::windows()), Qt::Key_K, Qt::MetaModifier | Qt::AltModifier);
    EXPECT_EQ(center.bindings().at(Target::windows()), controlOptionK);
    EXPECT_TRUE(center.isRegistered(Target::windows()));
    EXPECT_EQ(page.recorder(Target::windows())->hotkey(), controlOptionK);

    const Hotkey optionSpace{49, Hotkey::option};
    // A key combination belongs to one target at a time. Giving Option-Space to nextWindow removes
    // the panel's binding, and the panel's row must show empty as well.
    record(page.recorder(Target::nextWindow()), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(center.bindings().at(Target::nextWindow()), optionSpace);
    EXPECT_FALSE(center.bindings().contains(Target::panel()));
    EXPECT_EQ(page.recorder(Target::panel())->hotkey(), std::nullopt);
}

TEST_F(ShortcutPageTest, ThePinSwitchTurnsOptionDigitsOffAndOn) {
    auto& page = show<ShortcutSettings>();
    EXPECT_TRUE(center.isRegistered(Target::pin(1)));
    click(find<QAbstractButton>(&page, "pinHotkeys"));
    EXPECT_FALSE(center.pinsEnabled());
    EXPECT_FALSE(center.isRegistered(Target::pin(1)));
    // Lets the page catch up before the switch is looked up for the second click, which turns the
    // pin hotkeys back on.
    settle();
    click(find<QAbstractButton>(&page, "pinHotkeys"));
    EXPECT_TRUE(center.isRegistered(Target::pin(9)));
}

TEST_F(ShortcutPageTest, WithoutTheTrackpadFrameworkTheSwipeSwitchIsOffLimitsAndTheNoteSaysWhy) {
    // Set before the page is built, so the page finds no trackpad support from the start. The
    // settings button is left out too, as no setting there would help.
    mac.services().multitouch().setAvailable(false);
    auto& page = show<ShortcutSettings>();
    EXPECT_FALSE(find<QAbstractButton>(&page, "switcherSwipe")->isEnabled());
    auto* note = find<QWidget>(&page, "swipeNote");
    auto* text = note->findChild<SettingsText*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("Not on this Mac: the trackpad can’t be read."));
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("openTrackpadSettings")), nullptr);
}

TEST_F(ShortcutPageTest, WhenMacOSKeepsEverySwipeTheNoteSaysSoAndOffersTheTrackpadSettings) {
    auto& page = show<ShortcutSettings>();
    // Guards the premise: the simulated Mac starts with no swipe left free. The switch stays
    // enabled all the same, unlike on a Mac whose trackpad cannot be read.
    ASSERT_FALSE(touch.free.peek().any());
    EXPECT_TRUE(find<QAbstractButton>(&page, "switcherSwipe")->isEnabled());
    auto* text = find<QWidget>(&page, "swipeNote")->findChild<SettingsText*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("macOS uses these swipes itself.")));
    EXPECT_NE(page.findChild<QWidget*>(QStringLiteral("openTrackpadSettings")), nullptr);
}

// ----- Pins -----

TEST_F(SettingsPagesTest, RemovingTheLastPinShowsHowToPin) {
    ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.key = std::string("w1"), .pid = 42, .appName = "Pages"}, "Report", "Pages", std::nullopt));
    auto& page = show<PinSettings>();
    ASSERT_EQ(page.findChild<QWidget*>(QStringLiteral("emptyPins")), nullptr);
    click(find<QAbstractButton>(&page, "remove"));
    // The store changes during the click, while the page swaps its list for the empty state only
    // once it has settled.
    EXPECT_TRUE(pins.pins().empty());
    settle();
    EXPECT_NE(page.findChild<QWidget*>(QStringLiteral("emptyPins")), nullptr);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("pinList")), nullptr);
}

TEST_F(SettingsPagesTest, AWindowPinWhoseWindowIsClosedShowsDimmedUnderThePanelsTitle) {
    ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.key = std::string("w1"), .pid = 42, .appName = "Pages"}, "Report", "Pages", std::nullopt));
    auto& page = show<PinSettings>();
    auto* title = find<TextLabel>(&page, "title");
    // The prefix comes from the fixture's pinTitle callback, so the row shows the title that the
    // service supplies and not the one stored in the pin.
    EXPECT_EQ(title->text(), QStringLiteral("live Report"));
    EXPECT_EQ(find<TextLabel>(&page, "detail")->text(), QStringLiteral("Pages"));
    // One row: 44 + 2 * 6 = 56.
    EXPECT_EQ(find<QWidget>(&page, "pinList")->height(), 56);
}

TEST_F(SettingsPagesTest, DraggingTheThirdPinToTheTopGivesItTheFirstSlot) {
    for (const char* title : {"One", "Two", "Three"})
        ASSERT_TRUE(pins.toggleWindow(PinnedWindow{.key = std::string(title), .pid = 42}, title, "Pages", std::nullopt));
    auto& page = show<PinSettings>();
    auto* list = find<QWidget>(&page, "pinList");
    // Skips 6 points of padding and two rows of 44, then goes 20 into the third row, to y 114.
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(100, 6 + 2 * 44 + 20));
    // A move during a drag has no button that just changed but does have one held down, hence
    // NoButton followed by LeftButton. At y 10 the pointer is above the first row's middle at 28,
    // so the drop goes to slot 0.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 10), list->mapToGlobal(QPointF(100, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(100, 10));
    ASSERT_EQ(pins.pins().size(), 3u);
    // The dragged pin is inserted, not swapped, so One moves down to the second slot.
    EXPECT_EQ(pins.pins()[0].title, "Three");
    EXPECT_EQ(pins.pins()[1].title, "One");
}

// ----- Permissions -----

TEST_F(SettingsPagesTest, MissingAccessibilityShowsNotYetWithItsButtonAndScreenCaptureOnlyItsButton) {
    desktop().setTrusted(false);
    auto& page = show<PermissionSettings>();
    auto* accessibility = find<QWidget>(&page, "accessibility");
    // While the permission is missing, the chip is a child of this row and sits beside the button.
    // Once it is granted, the widget of the same name is itself the chip, which is what the cast
    // at the end checks.
    EXPECT_NE(accessibility->findChild<StateChip*>(), nullptr);
    EXPECT_NE(accessibility->findChild<QAbstractButton*>(QStringLiteral("openAccessibility")), nullptr);
    auto* capture = find<QAbstractButton>(&page, "screenCapture");
    EXPECT_EQ(capture->toolTip(), QStringLiteral("macOS has you quit and reopen Norvale after."));
    EXPECT_NE(dynamic_cast<StateChip*>(find<QWidget>(&page, "browsers")), nullptr) << "no browser needs anything";

    desktop().setTrusted(true);
    // The page is not told of the change directly; a second of loop time is enough for it to be
    // noticed.
    loop.advance(1.0);
    settle();
    EXPECT_NE(dynamic_cast<StateChip*>(find<QWidget>(&page, "accessibility")), nullptr);
}

// ----- About -----

TEST_F(SettingsPagesTest, TheVersionAndBuildShowInTheHeroAndTheRows) {
    // The version is put into the bundle information before the page is built, so both labels can
    // read it from there.
    mac.services().systemInfo().change([](auto& machine) {
        machine.bundleInfo["CFBundleShortVersionString"] = PlistValue("2.4");
        machine.bundleInfo["CFBundleVersion"] = PlistValue("311");
    });
    auto& page = show<AboutSettings>();
    EXPECT_EQ(find<TextLabel>(&page, "heroVersion")->text(), QStringLiteral("Version 2.4 (311)"));
    EXPECT_EQ(find<TextLabel>(&page, "updateLabel")->text(), QStringLiteral("Norvale 2.4"));
}

TEST_F(SettingsPagesTest, WithoutAVersionEveryPlaceShowsADash) {
    mac.services().systemInfo().change([](auto& machine) { machine.bundleInfo.clear(); });
    auto& page = show<AboutSettings>();
    // The version and the build are missing separately, so each gets an en dash of its own.
    EXPECT_EQ(find<TextLabel>(&page, "heroVersion")->text(), QStringLiteral("Version \u2013 (\u2013)"));
    EXPECT_EQ(AboutSettings::feedbackAddress("\u2013"), "mailto:hello@norvale.app?subject=Norvale%20%E2%80%93");
}

TEST_F(SettingsPagesTest, AnUnconfiguredUpdaterGreysOutTheCheckAndBothSwitches) {
    mac.services().systemInfo().change([](auto& machine) { machine.bundleInfo.clear(); });
    auto& page = show<AboutSettings>();
    // find() fails on a missing control, so these lines also show that all three stay on the page,
    // disabled and not hidden.
    EXPECT_FALSE(find<QAbstractButton>(&page, "checkForUpdates")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(&page, "automaticallyChecks")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>(&page, "automaticallyInstalls")->isEnabled());
}

TEST_F(SettingsPagesTest, CopiedShowsOnlyWhenThePasteboardTookTheReport) {
    // A refused write must not count as a copy, so the button keeps its first label after the
    // click.
    mac.services().pasteboard().setRefusesWrites(true);
    auto& page = show<AboutSettings>();
    click(find<QAbstractButton>(&page, "copyReport"));
    settle();
    EXPECT_FALSE(page.reportCopied());
    EXPECT_EQ(find<QAbstractButton>(&page, "copyReport")->text(), QStringLiteral("Copy Report"));

    mac.services().pasteboard().setRefusesWrites(false);
    click(find<QAbstractButton>(&page, "copyReport"));
    settle();
    EXPECT_EQ(find<QAbstractButton>(&page, "copyReport")->text(), QStringLiteral("Copied"));
    EXPECT_TRUE(platform::pasteboard().string().has_value());
    // Long enough for the label to return to its first wording by itself.
    loop.advance(2.5);
    settle();
    EXPECT_EQ(find<QAbstractButton>(&page, "copyReport")->text(), QStringLiteral("Copy Report"));
}

TEST_F(SettingsPagesTest, OnlyTheLatestOfOverlappingCopiesTurnsCopiedOff) {
    auto& page = show<AboutSettings>();
    click(find<QAbstractButton>(&page, "copyReport"));
    settle();
    loop.advance(1.5);
    click(find<QAbstractButton>(&page, "copyReport"));
    settle();
    // Now 3.0 seconds after the first copy but only 1.5 after the second. If the first copy's
    // timer still counted, it would already have cleared the label.
    loop.advance(1.5);  // the first copy's time is up
    settle();
    EXPECT_TRUE(page.reportCopied());
    // Brings the second copy to 2.5 seconds, by which time its own timer has run out.
    loop.advance(1.0);
    settle();
    EXPECT_FALSE(page.reportCopied());
}

TEST_F(SettingsPagesTest, EachOtherAppOfTheMakerShowsAnIconOfItsOwn) {
    auto& page = show<AboutSettings>();
    const std::vector<std::string> assets{"OmbrelIcon", "CaskinIcon", "ZephraIcon", "TonnetIcon", "GridlowIcon"};
    std::vector<QImage> drawn;
    for (const std::string& asset : assets) {
        auto* icon = find<SiblingAppIcon>(&page, asset.c_str());
        ASSERT_NE(icon, nullptr) << asset;
        EXPECT_EQ(icon->size(), QSize(40, 40)) << asset;
        // Drawing to an image lets the icons be compared by their pixels, which also catches two
        // names that lead to the same picture.
        drawn.push_back(testing::render(*icon, false));
    }
    // Starting the inner loop at one + 1 compares each pair once and no icon with itself: 10
    // comparisons for five icons.
    for (std::size_t one = 0; one < drawn.size(); ++one)
        for (std::size_t other = one + 1; other < drawn.size(); ++other)
            EXPECT_NE(drawn[one], drawn[other]) << assets[one] << " and " << assets[other] << " look alike";
}

TEST_F(SettingsPagesTest, TheWelcomeRowReplaysTheWelcome) {
    auto& page = show<AboutSettings>();
    click(find<QAbstractButton>(&page, "replayWelcome"));
    // Counted by the fixture's replayWelcome callback, which runs during the click, so there is
    // nothing to settle first.
    EXPECT_EQ(replays, 1);
}

}  // namespace
}  // namespace norvale
