/*
 * Builds the welcome step that asks for Accessibility and keeps it matched to the permission. The
 * constructor lays out the widgets, then present() gives them the current state and observe()
 * starts tracking. From then on a change runs through grantChanged(), which records it, updates
 * the widgets and, if the permission was granted while the step was visible, schedules a delayed
 * move to the next step. The granted member holds the last state handled, and advancing keeps that
 * move from being scheduled twice. Hiding the step cancels a move that is still waiting.
 */
#include "Welcome/AccessibilityStep.h"

#include "Platform/Accessibility.h"
#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/Qt/QtWindow.h"
#include "Runtime/Localized.h"
#include "System/Permissions.h"
#include "System/SystemSettingsPane.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/Theme.h"
#include "Welcome/CardRow.h"
#include "Welcome/Entrance.h"
#include "Welcome/InsetDivider.h"
#include "Welcome/OnboardingOpener.h"
#include "Welcome/PermissionPicture.h"
#include "Welcome/StepCard.h"
#include "Welcome/StepFrame.h"
#include "Welcome/StepNote.h"
#include "Welcome/WelcomePill.h"
#include "Welcome/WelcomeText.h"
#include "Welcome/WelcomeTint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvale {

namespace {

// Both the constructor and present() take the text from here, so the first display and later
// updates cannot differ; nextTitle() serves the footer button in the same way.
std::string noteText(bool granted) {
    return granted ? norvale::tr("Both are on.", "Welcome, step 2: the note once Accessibility is allowed")
                   : norvale::tr("Moves on by itself once ticked. Not now leaves both off; tabs still work.",
                        "Welcome, step 2: the note while Accessibility is not allowed");
}

std::string nextTitle(bool granted) {
    return granted ? norvale::tr("Continue", "The welcome’s Continue button")
                   : norvale::tr("Not now", "Welcome, step 2: goes on without Accessibility");
}

}  // namespace

// The permission is read before any widget is made, because the note, the picture and the footer
// are all created from granted.
AccessibilityStep::AccessibilityStep(std::function<void()> back, std::function<void()> nextAction,
                                     Permissions& permissions, QWidget* parent)
    : QWidget(parent),
      next(std::move(nextAction)),
      permissions(permissions),
      granted(permissions.accessibility()),
      watch(permissions, this) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);

    auto* column = new QVBoxLayout;
    column->setSpacing(14);
    column->setContentsMargins(0, 0, 0, 0);

    auto* permissionCard = new StepCard;
    permissionCard->setFixedHeight(72);
    auto* cardRow = new QHBoxLayout(permissionCard);
    cardRow->setContentsMargins(18, 0, 18, 0);
    cardRow->setSpacing(14);
    cardRow->addWidget(new IconBadge("hand.raised.fill", WelcomeTint::permission(), 44), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new WelcomeText(QString::fromStdString(norvale::tr("Accessibility", "The macOS permission, as System Settings names it")),
                                     Font::system(15.5, FontWeight::semibold), Theme::primary(), 1));
    texts->addWidget(new WelcomeText(QString::fromStdString(norvale::tr("Privacy & Security › Accessibility: tick Norvale.",
                                                               "Welcome, step 2: where the permission is given")),
                                     Font::system(13), Theme::secondary(), 1));
    cardRow->addLayout(texts);
    cardRow->addStretch(1);
    cardRow->addSpacing(12);
    // The chip and the button share the end of the row; present() shows one and hides the other.
    chip = new StateChip(norvale::tr("Allowed", "Welcome window: the permission is granted"), StateChip::State::done);
    ask = new WelcomePill(QString::fromStdString(norvale::tr("Open System Settings", "Opens System Settings at the permission")), true);
    connect(ask, &QAbstractButton::clicked, this, [this] { askForPermission(); });
    cardRow->addWidget(chip, 0, Qt::AlignVCenter);
    cardRow->addWidget(ask, 0, Qt::AlignVCenter);
    column->addWidget(entrance(permissionCard, 2));

    auto* unlocksCard = new StepCard;
    auto* unlocksColumn = new QVBoxLayout(unlocksCard);
    unlocksColumn->setContentsMargins(0, 0, 0, 0);
    unlocksColumn->setSpacing(0);
    // The rows are also kept in unlocks so that present() can quiet them together. The layout
    // below takes them by index, so both must be added before it.
    unlocks.push_back(new CardRow("rectangle.and.text.magnifyingglass", WelcomeTint::tabs(),
                                  norvale::tr("Window titles and profiles", "Welcome, step 2: what Accessibility unlocks first"),
                                  norvale::tr("Which profile a window is in, and which to bring forward.",
                                     "Welcome, step 2: under Window titles and profiles")));
    unlocks.push_back(new CardRow("macwindow.on.rectangle", WelcomeTint::windows(),
                                  norvale::tr("Other apps’ windows", "Welcome, step 2: what Accessibility unlocks second"),
                                  norvale::tr("Every app’s windows in the panel, beside the tabs.",
                                     "Welcome, step 2: under Other apps’ windows")));
    unlocksColumn->addWidget(unlocks[0]);
    unlocksColumn->addWidget(new InsetDivider(70));
    unlocksColumn->addWidget(unlocks[1]);
    column->addWidget(entrance(unlocksCard, 3));

    stepNote = new StepNote(noteText(granted), granted);
    column->addWidget(entrance(stepNote, 4), 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);

    drawn = new PermissionPicture(granted);
    drawn->setFixedSize(300, 196);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->setContentsMargins(0, 2, 0, 0);
    pictureColumn->addWidget(entrance(drawn, 3));
    pictureColumn->addStretch(1);
    row->addLayout(pictureColumn);

    // The button calls the next member through this, the same callback that the delayed move uses,
    // and an empty callback is skipped.
    stepFrame = StepFrame::install(
        this, StepFrame::Options{
            .step = OnboardingView::Step::accessibility,
            .title = norvale::tr("Allow Accessibility", "Welcome, step 2: the title"),
            .text = norvale::tr("Norvale reads window titles and brings windows forward when you ask. It never reads what is in them.",
                       "Welcome, step 2: the line under the title"),
            .back = std::move(back),
            .next = StepFooter::Next{nextTitle(granted), granted, [this] { if (next) next(); }},
        },
        content);
    // present() reaches the footer button through stepFrame, so it has to follow install().
    // Tracking starts last, when every widget that a change would update exists.
    present(granted);
    observe();
}

// True only when the permission goes from off to on with no move under way. A step opened with the
// permission already given therefore stays until the user continues.
bool AccessibilityStep::startsAdvance(bool wasGranted, bool isGranted, bool advancing) {
    return !wasGranted && isGranted && !advancing;
}

void AccessibilityStep::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off the screen, the window closed with it: no move on.
    pending.cancel();
}

void AccessibilityStep::observe() {
    // The first function reads the permission only so that the read is tracked, and its value is
    // dropped. The second runs on a change and calls observe() again, since one tracking reports
    // one change.
    tracking = track([this] { (void)permissions.accessibility(); },
                     [this] {
                         // Read after the write that told us; observe again for the next one.
                         grantChanged(permissions.accessibility());
                         observe();
                     });
}

void AccessibilityStep::grantChanged(bool now) {
    const bool was = granted;
    // A report that repeats the known state ends here, so it neither updates the widgets nor
    // schedules a move.
    if (was == now) return;
    granted = now;
    present(now);
    // The widgets are already up to date at this point, so a hidden step still shows the right
    // state later; it just does not move on by itself.
    if (!isVisible() || !startsAdvance(was, now, advancing)) return;
    // Set before the wait begins, so switching the permission off and on again during the delay
    // does not schedule a second move.
    advancing = true;
    // The handle is kept in pending so that hideEvent() can cancel the move during the delay.
    pending = MainLoop::current().afterContinuous(advanceDelay, [this] {
        // System Settings is usually in front by now.
        platform::application().activateIgnoringOtherApps();
        // There may be no welcome window, hence the test before it is brought to the front.
        if (QtWindow* window = OnboardingOpener::window()) window->makeKeyAndOrderFront();
        // This comes last because moving on may replace this step, and nothing here uses its
        // members afterwards.
        if (next) next();
    });
}

// Sets every widget that depends on the permission and leaves granted alone, so it can be called
// again with the same value. When on, the button is a filled "Continue", the chip shows and the
// rows are no longer quiet; when off, it is an unfilled "Not now" and the button for System
// Settings shows.
void AccessibilityStep::present(bool on) {
    WelcomePill* button = stepFrame->footer()->nextButton();
    button->setLabel(QString::fromStdString(nextTitle(on)));
    button->setFilled(on);
    chip->setVisible(on);
    ask->setVisible(!on);
    for (CardRow* row : unlocks) row->setQuiet(!on);
    stepNote->set(noteText(on), on);
    drawn->setGranted(on);
}

// Nothing in the step changes here: the button stays until grantChanged() sees the permission
// given, so the user can ask again.
void AccessibilityStep::askForPermission() {
    // The system shows its own prompt; the answer arrives through the permission reading.
    (void)platform::accessibility().isProcessTrustedWithPrompt(true);
    SystemSettingsPane::open(SystemSettingsPane::accessibility);
}

}  // namespace norvale
