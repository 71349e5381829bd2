/*
 * Shows a line of text with an optional check mark and fades in each change. set swaps the content
 * at once, then runs a Spring on a temporary opacity effect that is removed at the end.
 */
#include "Welcome/StepNote.h"

#include "ViewKit/Theme.h"
#include "Welcome/Spring.h"
#include "Welcome/SymbolView.h"
#include "Welcome/WelcomeText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>

namespace norvale {

StepNote::StepNote(std::string text, bool good, QWidget* parent) : QWidget(parent), good(good) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(spacing));
    check = new SymbolView("checkmark.circle.fill", fontSize, Theme::brand());
    label = new WelcomeText(QString::fromStdString(text), Font::system(fontSize), Theme::secondary(), 1);
    row->addWidget(check, 0, Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignVCenter);
    // Only once it is inside the note: a widget without a parent that is shown is a window of its own.
    check->setVisible(good);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StepNote::set(const std::string& text, bool on) {
    const QString newText = QString::fromStdString(text);
    // An unchanged note returns early, so repeated refreshes do not restart the fade.
    if (newText == label->text() && on == good) return;
    good = on;
    label->setText(newText);
    check->setVisible(on);
    auto* effect = new QGraphicsOpacityEffect(this);
    // Installing an effect deletes the one before it. Spring callbacks may outlive an effect,
    // which is why they hold guarded pointers.
    setGraphicsEffect(effect);
    QPointer<QGraphicsOpacityEffect> fading(effect);
    QPointer<StepNote> note(this);
    // Under reduce motion both callbacks run inside this call, so the effect is already gone when
    // it returns.
    Spring::run(
        this, 0.3, 0, [fading](double progress) { if (fading) fading->setOpacity(progress); },
        [note] { if (note) note->setGraphicsEffect(nullptr); });
}

QString StepNote::text() const { return label->text(); }

}  // namespace norvale
