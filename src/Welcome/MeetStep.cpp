/*
 * Builds the whole step in its constructor: one centred column of icon, heading, line and cards,
 * with the footer at the bottom. The three uses are set up first as data, and one loop then turns
 * each into a card, so their order in the list fixes both their place and their turn to appear.
 * Entrance delays each card by its index, while the `next` callback is handed on to the footer.
 */
#include "Welcome/MeetStep.h"

#include "Runtime/Localized.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/Theme.h"
#include "Welcome/AppIcon.h"
#include "Welcome/Entrance.h"
#include "Welcome/StepCard.h"
#include "Welcome/StepFooter.h"
#include "Welcome/WelcomeText.h"
#include "Welcome/WelcomeTint.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvale {

MeetStep::MeetStep(std::function<void()> next, QWidget* parent)
    : QWidget(parent),
      useCards{
          {"magnifyingglass", WelcomeTint::tabs(), norvale::tr("Find any tab", "Welcome, step 1: the first use"),
           norvale::tr("In every browser and profile, by title or address.", "Welcome, step 1: under Find any tab")},
          {"macwindow.on.rectangle", WelcomeTint::windows(), norvale::tr("Find any window", "Welcome, step 1: the second use"),
           norvale::tr("Every app, on any Space, even minimized or hidden.", "Welcome, step 1: under Find any window")},
          {"rectangle.split.3x1.fill", WelcomeTint::switcher(),
           norvale::tr("Switch windows", "Settings: the shortcut that shows every open window as a row to switch between"),
           norvale::tr("Every open window in one row, one shortcut away.", "Welcome, step 1: under Switch windows")},
      } {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the equal one after the cards share the spare height, which centres the
    // content between the top edge and the footer.
    column->addStretch(1);

    auto* icon = AppIcon::make(124);
    // A widget holds a single graphics effect and owns it, so the shadow needs no cleanup here.
    auto* shadow = new QGraphicsDropShadowEffect(icon);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.22f));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 5);
    icon->setGraphicsEffect(shadow);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    column->addSpacing(22);
    auto* heading = new WelcomeText(
        QString::fromStdString(norvale::tr("Welcome to Norvale", "The welcome window's title and its first heading")),
        Font::system(34, FontWeight::bold), Theme::primary(), 1);
    heading->setTracking(-0.2);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(new WelcomeText(QString::fromStdString(norvale::tr("Find any tab or window on your Mac from one shortcut.",
                                                                "Welcome, step 1: the line under the heading")),
                                      Font::system(17), Theme::secondary(), 1),
                      0, Qt::AlignHCenter);
    column->addSpacing(38);

    // Three cards of 256 with two gaps of 16 make a row 3 x 256 + 2 x 16 = 800 points wide.
    auto* cards = new QHBoxLayout;
    cards->setSpacing(int(cardSpacing));
    cards->setContentsMargins(0, 0, 0, 0);
    for (std::size_t index = 0; index < useCards.size(); ++index) {
        const Use& use = useCards[index];
        auto* card = new StepCard;
        card->setFixedSize(int(cardWidth), int(cardHeight));
        auto* inside = new QVBoxLayout(card);
        // The margins leave 256 - 36 = 220 points for the texts.
        inside->setContentsMargins(18, 18, 18, 18);
        inside->setSpacing(10);
        inside->addWidget(new IconBadge(use.symbol, use.tint, 40), 0, Qt::AlignLeft);
        inside->addWidget(new WelcomeText(QString::fromStdString(use.title), Font::system(15.5, FontWeight::semibold),
                                          Theme::primary(), 1));
        auto* line = new WelcomeText(QString::fromStdString(use.line), Font::system(13.5), Theme::secondary(), 2);
        line->reserveAllLines(true);
        inside->addWidget(line);
        inside->addStretch(1);
        // The delays come to 0.15, 0.21 and 0.27 seconds, so the cards enter in list order, each
        // rising 6 points rather than the usual 10.
        Entrance::apply(card, cardDelay(int(index)), cardRise);
        cards->addWidget(card, 0, Qt::AlignTop);
    }
    column->addLayout(cards);
    // The alignment can only be set once the row is in the column, since the column looks it up
    // among its own items.
    column->setAlignment(cards, Qt::AlignHCenter);
    column->addStretch(1);

    foot = new StepFooter(StepFooter::Options{
        .step = OnboardingView::Step::meet,
        .next = StepFooter::Next{norvale::tr("Continue", "The welcome’s Continue button"), true, std::move(next)},
        .note = norvale::tr("Six short steps. Nothing on your Mac changes until you say so.",
                   "Welcome, step 1: the note under Continue"),
    });
    column->addWidget(foot, 0, Qt::AlignHCenter);
}

}  // namespace norvale
