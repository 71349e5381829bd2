/*
 * Lays out a section caption as one fixed-height label inside margins that depend on whether the
 * section is the first.
 */
#include "Panel/Views/SectionHeader.h"

#include "Panel/Views/PanelColours.h"
#include "ViewKit/TextLabel.h"

#include <QVBoxLayout>

namespace norvale {

SectionHeader::SectionHeader(const std::string& title, bool isFirst, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    const int top = isFirst ? 4 : 12;
    // Must agree with kFirstHeight and kLaterHeight, from which SwitcherView places the rows: 4 +
    // 20 + 2 is 26, and 12 + 20 + 2 is 34.
    setFixedHeight(top + 20 + 2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, top, 8, 2);
    label = new TextLabel(TextLabel::shown(title), this, Font::style(TextStyle::subheadline, FontWeight::medium),
                          PanelColours::caption());
    label->setFixedHeight(20);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stack->addWidget(label);
}

}  // namespace norvale
