/*
 * Builds a column of dots, buttons and note once, from the options given. A button exists only if
 * its option was set, and its pointer stays null otherwise, so callers of backButton and
 * nextButton must check. Clicks and the Return keys end in the same clicked signal, so the action
 * is connected in one place.
 */
#include "Welcome/StepFooter.h"

#include "Runtime/Localized.h"
#include "ViewKit/Theme.h"
#include "Welcome/StepDots.h"
#include "Welcome/WelcomePill.h"
#include "Welcome/WelcomeText.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace norvale {

StepFooter::StepFooter(Options options, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, int(bottomPadding));
    column->setSpacing(int(spacing));
    column->addWidget(new StepDots(options.step), 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(int(buttonSpacing));
    buttons->setContentsMargins(0, 0, 0, 0);
    if (options.back) {
        const std::string title = options.backTitle.value_or(norvale::tr("Back", "The welcome's Back button"));
        back = new WelcomePill(QString::fromStdString(title), false, backMinimumWidth);
        // The action is copied into the connection because options is gone once the constructor
        // returns.
        connect(back, &QAbstractButton::clicked, this, [action = options.back] { action(); });
        buttons->addWidget(back, 0, Qt::AlignVCenter);
    }
    if (options.next) {
        next = new WelcomePill(QString::fromStdString(options.next->title), options.next->filled, nextMinimumWidth);
        next->setEnabled(options.nextEnabled);
        connect(next, &QAbstractButton::clicked, this, [action = options.next->action] {
            // Unlike Back, whose button exists only with an action, the next button may come
            // without one; calling an empty std::function would throw.
            if (action) action();
        });
        // The window's default button. A disabled button's shortcut does nothing.
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            // Return and the keypad's Enter are different keys in Qt, so each gets its own
            // shortcut.
            auto* shortcut = new QShortcut(QKeySequence(key), next);
            connect(shortcut, &QShortcut::activated, next, [button = next] {
                if (button->isEnabled()) button->click();
            });
        }
        buttons->addWidget(next, 0, Qt::AlignVCenter);
    }
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignHCenter);

    // An empty note becomes a single space, so the line still has text to measure.
    note = new WelcomeText(QString::fromStdString(options.note.value_or(" ")), Font::system(13), Theme::secondary(), 1);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note, 0, Qt::AlignHCenter);
}

QString StepFooter::noteText() const { return note->text(); }

}  // namespace norvale
