/*
 * Builds a card row and keeps its quiet look in one place: the constructor and setQuiet both go
 * through apply, which sets the badge's opacity and the title's colour from the quiet flag. The
 * line under the title stays secondary in both states.
 */
#include "Welcome/CardRow.h"

#include "ViewKit/Theme.h"
#include "Welcome/DimmableBadge.h"
#include "Welcome/WelcomeText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvale {

CardRow::CardRow(std::string symbol, Color tint, std::string titleText, std::string lineText, bool quiet,
                 QWidget* trailing, QWidget* parent)
    : QWidget(parent), quiet(quiet) {
    setFixedHeight(int(rowHeight));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(horizontalPadding), 0, int(horizontalPadding), 0);
    row->setSpacing(int(spacing));
    badge = new DimmableBadge(std::move(symbol), tint, badgeSize);
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title = new WelcomeText(QString::fromStdString(titleText), Font::system(15, FontWeight::semibold),
                            Theme::primary(), 1);
    line = new WelcomeText(QString::fromStdString(lineText), Font::system(13), Theme::secondary(), 1);
    texts->addWidget(title);
    texts->addWidget(line);
    row->addLayout(texts);
    // The stretch takes the spare width, which pushes the control to the trailing end; the spacing
    // after it keeps a gap when the row is tight.
    row->addStretch(1);
    row->addSpacing(12);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    // The title was made in the primary colour, so a row created quiet needs this call to look
    // quiet from the start.
    apply();
}

Color CardRow::titleColour(bool quiet) { return quiet ? Theme::secondary() : Theme::primary(); }

void CardRow::setQuiet(bool on) {
    if (quiet == on) return;
    quiet = on;
    apply();
}

void CardRow::apply() {
    badge->setOpacity(badgeOpacity(quiet));
    title->setColour(titleColour(quiet));
}

void CardRow::setLine(const std::string& text) { line->setText(QString::fromStdString(text)); }

QString CardRow::titleText() const { return title->text(); }
QString CardRow::lineText() const { return line->text(); }

}  // namespace norvale
