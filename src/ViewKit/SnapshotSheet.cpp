/*
 * Stacks captioned rows of views in a vertical layout over the window's background; adding a row's
 * layout to it makes the sheet the parent of the views.
 */
#include "ViewKit/SnapshotSheet.h"

#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace norvale {

SnapshotSheet::SnapshotSheet(QWidget* parent) : QWidget(parent), rows(new QVBoxLayout(this)) {
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(12);
}

void SnapshotSheet::addRow(const QString& caption, std::initializer_list<QWidget*> views) {
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    auto* label = new TextLabel(caption, this, Font::style(TextStyle::caption), Theme::secondary());
    // One width for the captions lets the views of each row start at the same x.
    label->setFixedWidth(110);
    line->addWidget(label, 0, Qt::AlignVCenter);
    for (QWidget* view : views) line->addWidget(view, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the views stay packed at the left.
    line->addStretch(1);
    rows->addLayout(line);
}

void SnapshotSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::windowGround().in(this));
}

}  // namespace norvale
