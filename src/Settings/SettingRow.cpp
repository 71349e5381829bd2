/*
 * Lays out the whole row once, in the constructor: badge, texts, gap and control, with the texts
 * taking the spare width so that the control stays at the edge. A badge or detail that is not
 * given takes no room, and its accessor returns null.
 */
#include "Settings/SettingRow.h"

#include "ViewKit/IconBadge.h"
#include "Settings/SettingsText.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvale {

SettingRow::SettingRow(std::optional<std::string> symbol, Color tint, std::string title,
                       std::optional<std::string> detail, QWidget* control, QWidget* parent)
    : QWidget(parent), trailing(control) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    layout->setSpacing(spacing);
    if (symbol) {
        iconBadge = new IconBadge(*symbol, tint, badgeSize, this);
        layout->addWidget(iconBadge, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    titleLabel = new SettingsText(title, Font::style(TextStyle::body), Theme::primary(), this);
    texts->addWidget(titleLabel);
    if (detail) {
        detailLabel = new SettingsText(*detail, Font::style(TextStyle::caption), Theme::secondary(), this);
        texts->addWidget(detailLabel);
    }
    layout->addLayout(texts, 1);
    // The layout already puts 10 between texts and control, so only the remaining 2 is added to
    // reach 12.
    layout->addSpacing(minimumGap - spacing);
    if (control) layout->addWidget(control, 0, Qt::AlignVCenter);
}

}  // namespace norvale
