/*
 * Builds one KeyCap per text and sets them side by side in a horizontal layout, all with the same
 * fill and size variant.
 */
#include "ViewKit/KeyCaps.h"

#include "ViewKit/KeyCap.h"

#include <QHBoxLayout>

namespace norvale {

KeyCaps::KeyCaps(const QStringList& keys, bool filled, bool small, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const QString& key : keys) {
        auto* cap = new KeyCap(key, filled, small, this);
        row->addWidget(cap, 0, Qt::AlignVCenter);
        // The caps are child widgets and are deleted with this one; the vector only records their
        // order.
        keyCaps.push_back(cap);
    }
}

}  // namespace norvale
