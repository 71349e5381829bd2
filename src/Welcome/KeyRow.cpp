/*
 * Fills one centred layout with either key caps or a single dashed box, and each fill empties the
 * row first. The row keeps no record of its content: what it shows is read back from its direct
 * child widgets.
 */
#include "Welcome/KeyRow.h"

#include "Welcome/BigKey.h"
#include "Welcome/DashedPlace.h"

#include <QHBoxLayout>

namespace norvale {

KeyRow::KeyRow(QWidget* parent) : QWidget(parent) {
    setFixedHeight(int(rowHeight));
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(spacing));
    row->setAlignment(Qt::AlignCenter);
}

void KeyRow::clear() {
    // Nothing in the row is ever what is being clicked: it goes at once.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void KeyRow::showKeys(const std::vector<std::string>& keys, bool lit) {
    clear();
    for (const std::string& key : keys) row->addWidget(new BigKey(key, lit));
}

void KeyRow::showText(const QString& text, Color textColour, Color borderColour) {
    clear();
    row->addWidget(new DashedPlace(text, textColour, borderColour));
}

// Children come in the order they were added, which is the order of `keys`; with the old ones
// deleted at once, none linger in this list.
std::vector<BigKey*> KeyRow::caps() const {
    const auto found = findChildren<BigKey*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

QString KeyRow::text() const {
    const auto boxes = findChildren<DashedPlace*>(Qt::FindDirectChildrenOnly);
    return boxes.empty() ? QString() : boxes.front()->text();
}

}  // namespace norvale
