/*
 * Lays an optional text, the keys and another optional text out in one vertically centred row; a
 * text left out leaves its label pointer null, which callers of beforeLabel and afterLabel must
 * expect.
 */
#include "ViewKit/ShortcutLine.h"

#include "Platform/Qt/Font.h"
#include "ViewKit/InlineKeys.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>

namespace norvale {

ShortcutLine::ShortcutLine(const QString& before, const QStringList& keys, const QString& after, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->setSizeConstraint(QLayout::SetFixedSize);
    if (!before.isEmpty()) {
        // The constructor's parameter hides the member of the same name, hence this->.
        this->before = new TextLabel(before, this);
        row->addWidget(this->before, 0, Qt::AlignVCenter);
    }
    inlineKeys = new InlineKeys(keys, this);
    row->addWidget(inlineKeys, 0, Qt::AlignVCenter);
    if (!after.isEmpty()) {
        this->after = new TextLabel(after, this);
        row->addWidget(this->after, 0, Qt::AlignVCenter);
    }
}

}  // namespace norvale
