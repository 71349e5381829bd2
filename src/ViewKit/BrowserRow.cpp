/*
 * Builds a browser's row once, from the setup it is given: a main line of icon, texts and state on
 * the right, and under it a folder line if the setup asks for one. The two decisions are separate
 * questions to the setup, and the parts left out keep their null pointers, which is how the
 * accessors tell what is there. A changed setup needs a new row.
 */
#include "ViewKit/BrowserRow.h"

#include "Platform/Qt/Font.h"
#include "Runtime/Localized.h"
#include "ViewKit/AutomationControl.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/FolderControl.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <utility>

namespace norvale {

BrowserRow::BrowserRow(BrowserSetup setup, bool compact, BrowserSetup::Stores stores, QWidget* parent)
    : QWidget(parent), browser(std::move(setup)) {
    auto* rows = new QVBoxLayout(this);
    // With the fixed main line this makes a one-line row 34 + 2 × 1 = 36 high when compact and 40
    // + 2 × 6 = 52 otherwise.
    rows->setContentsMargins(0, verticalPadding(compact), 0, verticalPadding(compact));
    rows->setSpacing(spacing);

    main = new QWidget(this);
    main->setFixedHeight(mainLineHeight(compact));
    auto* line = new QHBoxLayout(main);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(lineSpacing);
    auto* icon = new BrowserIcon(browser.kind, iconSize, main);
    // The name says which browser it is; the picture adds nothing for a screen reader.
    icon->setAccessibleName(QString());
    line->addWidget(icon, 0, Qt::AlignVCenter);

    // Made without a parent; addLayout() below hands it to the line, while its labels belong to
    // main from the start.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TextLabel(QString::fromStdString(browser.installed.name), main,
                                   Font::system(13, FontWeight::semibold)));
    if (auto explanation = browser.line())
        texts->addWidget(new TextLabel(QString::fromStdString(*explanation), main, Font::style(TextStyle::caption),
                                       Theme::secondary()));
    line->addLayout(texts);
    // Takes up the spare width, which pushes the control or chip to the right edge.
    line->addStretch(1);
    // Exactly one of automation and ready is set. The control gets the member, since the setup
    // parameter was moved from.
    if (browser.needsAction()) {
        automation = new AutomationControl(browser, stores, main);
        line->addWidget(automation, 0, Qt::AlignVCenter);
    } else {
        ready = new StateChip(norvale::tr("Ready", "A browser needs nothing allowed"), StateChip::State::done);
        line->addWidget(ready, 0, Qt::AlignVCenter);
    }
    rows->addWidget(main);

    if (browser.showsFolderLine()) {
        folder = new QWidget(this);
        auto* folderStack = new QHBoxLayout(folder);
        folderStack->setContentsMargins(0, 0, 0, 0);
        folderStack->setSpacing(lineSpacing);
        // As wide as the icon, so the text lines up under the name.
        auto* block = new QWidget(folder);
        // One pixel high, so it holds the width without adding to the line's height.
        block->setFixedSize(int(iconSize), 1);
        folderStack->addWidget(block);
        folderStack->addWidget(new TextLabel(
            QString::fromStdString(norvale::tr("Its profile folder, for the profiles that aren’t open.",
                                      "Settings: the second line of a Chromium browser’s row")),
            folder, Font::style(TextStyle::caption), Theme::secondary()));
        // Grows to push the buttons to the right edge but keeps at least 12 between them and the
        // text.
        folderStack->addItem(new QSpacerItem(lineSpacing, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        folderButtons = new FolderControl(browser, stores, folder);
        folderStack->addWidget(folderButtons, 0, Qt::AlignVCenter);
        rows->addWidget(folder);
    }
}

}  // namespace norvale
