/*
 * Lays out the step, then reacts to two controls. A flip of the switch goes through
 * switchChanged() to the login item, and the outcome comes back as the row's line; Done goes
 * through done() to the defaults and the window. `error` alone decides what that line says, so it
 * has to be set before lineText() is called. The switch's starting position comes from the system
 * and not from the defaults.
 */
#include "Welcome/MenuBarStep.h"

#include "Platform/Defaults.h"
#include "Platform/LoginItem.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"
#include "System/LoginItemSwitch.h"
#include "ViewKit/Theme.h"
#include "Welcome/CardRow.h"
#include "Welcome/MenuBarPicture.h"
#include "Welcome/OnboardingOpener.h"
#include "Welcome/StepCard.h"
#include "Welcome/StepFooter.h"
#include "Welcome/SwitchToggle.h"
#include "Welcome/WelcomeText.h"

#include <QVBoxLayout>

namespace norvale {

// `defaults` is kept as a reference and used again by done(), so it must outlive the step.
MenuBarStep::MenuBarStep(std::function<void()> back, bool rendering, DefaultsDomain& defaults, QWidget* parent)
    : QWidget(parent),
      rendering(rendering),
      defaults(defaults),
      opens(platform::loginItem().status() == LoginItemStatus::enabled) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);

    auto* picture = new MenuBarPicture;
    picture->setFixedWidth(560);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(28);
    auto* title = new WelcomeText(QString::fromStdString(norvale::tr("Norvale is in your menu bar", "Welcome, step 6: the title")),
                                  Font::system(34, FontWeight::bold), Theme::primary(), 1);
    title->setTracking(-0.2);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(new WelcomeText(QString::fromStdString(norvale::tr("Press the shortcut in any app, or click the icon, top right.",
                                                                "Welcome, step 6: the line under the title")),
                                      Font::system(17), Theme::secondary(), 1),
                      0, Qt::AlignHCenter);
    column->addSpacing(30);

    toggle = new SwitchToggle(QString::fromStdString(norvale::tr("Open at Login", "Settings switch, as macOS names it")));
    // Only the `enabled` status puts the switch on; every other status shows it off.
    toggle->setChecked(opens);
    auto* card = new StepCard;
    card->setFixedWidth(560);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    // No change has been tried yet, so `error` is empty and lineText() gives the ordinary line.
    row = new CardRow("power", Theme::brand(), norvale::tr("Open at Login", "Settings switch, as macOS names it"), lineText(),
                      false, toggle);
    cardColumn->addWidget(row);
    column->addWidget(card, 0, Qt::AlignHCenter);
    // Only the user's own changes reach the login item: the initial position was set before this.
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { switchChanged(on); });
    column->addStretch(1);

    foot = new StepFooter(StepFooter::Options{
        .step = OnboardingView::Step::menuBar,
        .back = std::move(back),
        .next = StepFooter::Next{norvale::tr("Done", "Welcome window button: closes it"), true, [this] { done(); }},
    });
    column->addWidget(foot, 0, Qt::AlignHCenter);
}

std::string MenuBarStep::lineText() const {
    return error.value_or(norvale::tr("Norvale starts with your Mac and waits in the menu bar.",
                             "Welcome, step 6: under the Open at Login switch"));
}

void MenuBarStep::switchChanged(bool on) {
    opens = on;
    // A refused change shows the system's text; the switch stays where the user put it.
    error = LoginItemSwitch::set(on);
    // With no error the ordinary line returns, so a successful change also clears the message of
    // an earlier failed one.
    row->setLine(lineText());
}

void MenuBarStep::recordFinished(DefaultsDomain& defaults) {
    defaults.set(OnboardingOpener::doneKey, true);
    defaults.set(OnboardingOpener::welcomedKey, true);
    defaults.remove(OnboardingOpener::stepKey);
}

// Drawing the step must leave the defaults alone, so `rendering` skips the writes; the window is
// dropped in both cases. The writes come first, and nothing here touches the step after
// dropWindow().
void MenuBarStep::done() {
    if (!rendering) recordFinished(defaults);
    OnboardingOpener::dropWindow();
}

}  // namespace norvale
