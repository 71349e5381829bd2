/*
 * Builds an icon and a name in a row and leaves the size of the whole to the layout.
 */
#include "ViewKit/BrowserLabel.h"

#include "Platform/Qt/Font.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>

#include <utility>

namespace norvale {

BrowserLabel::BrowserLabel(BrowserKind browser, std::string name, QWidget* parent) : QWidget(parent) {
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    browserIcon = new BrowserIcon(std::move(browser), iconSize, this);
    label = new TextLabel(TextLabel::shown(name), this, Font::style(TextStyle::callout), nameColour());
    stack->addWidget(browserIcon, 0, Qt::AlignVCenter);
    stack->addWidget(label, 0, Qt::AlignVCenter);
    // Pins the widget to the layout's size hint, so a parent's layout can't resize it.
    stack->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace norvale
