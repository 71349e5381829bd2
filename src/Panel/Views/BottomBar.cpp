/*
 * Shows the status line and the clickable hints, both worked out from the store and the model in
 * one tracked block. A change to what was read there posts a rebuild, which replaces the hint row
 * but keeps the status label. statusText holds the whole text, and cutStatus fits it to the label
 * again after a rebuild or a resize.
 */
#include "Panel/Views/BottomBar.h"

#include "Panel/BarStatus.h"
#include "Panel/PanelKeys.h"
#include "ViewKit/TextLabel.h"
#include "Panel/Views/BarHint.h"
#include "Panel/Views/PanelColours.h"
#include "Platform/Qt/Font.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/Color.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace norvale {

BottomBar::BottomBar(std::shared_ptr<PanelModel> model, TabStore& store, QWidget* parent)
    : QWidget(parent), model(std::move(model)), store(store) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);
    line = new QHBoxLayout(this);
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(12);
    statusLabel = new QLabel(this);
    statusLabel->setFont(Font::style(TextStyle::caption).qfont());
    statusLabel->setTextFormat(Qt::PlainText);
    // The text's own width is ignored, so a long status cannot push the hints aside; the label
    // gets whatever they leave.
    statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    line->addWidget(statusLabel, 1, Qt::AlignVCenter);
    rebuild();
}

void BottomBar::rebuild() {
    // This also frees the hints and takes the old row out of the line's layout, so the new row can
    // take its place.
    delete hintRow;
    shown.clear();
    hintRow = new QWidget(this);
    auto* hints = new QHBoxLayout(hintRow);
    hints->setContentsMargins(0, 0, 0, 0);
    hints->setSpacing(4);
    hintRow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    std::weak_ptr<PanelModel> held = model;
    watching = track(
        [&] {
            statusText = TextLabel::shown(barStatus(store.problems(), model->countLabel()));
            auto add = [&](std::string label, std::vector<std::string> keys, bool on, std::function<void()> action) {
                auto* hint = new BarHint(std::move(label), std::move(keys), on, std::move(action), hintRow);
                shown.push_back(hint);
                hints->addWidget(hint, 0, Qt::AlignVCenter);
            };
            add(model->primaryLabel(), PanelKeys::caps(PanelKeys::Command::confirm), false, [held] {
                if (auto model = held.lock()) model->confirm();
            });
            // A selected row with a next account gives three hints, one without gives two, and an
            // open destination list leaves only the first.
            if (!model->destinations()) {
                if (auto row = model->selected()) {
                    if (auto next = model->nextAccountLabel(*row))
                        add(*next, PanelKeys::caps(PanelKeys::Command::nextAccount), false, [held] {
                            if (auto model = held.lock()) model->nextAccount();
                        });
                }
                add(norvale::tr("Actions", "Bar hint for ⌘K: the row's menu"),
                    PanelKeys::caps(PanelKeys::Command::toggleActions), model->actionsOpen(), [held] {
                        if (auto model = held.lock()) model->toggleActions();
                    });
            }
        },
        [self = QPointer<BottomBar>(this)] {
            // Posted, since the change may come from a hint's own click and rebuild deletes that
            // hint.
            MainLoop::current().post([self] {
                if (self) self->rebuild();
            });
        });
    line->addWidget(hintRow, 0, Qt::AlignVCenter);
    // A child made under a widget already on screen starts hidden.
    hintRow->show();
    cutStatus();
}

void BottomBar::cutStatus() {
    QPalette palette = statusLabel->palette();
    palette.setColor(QPalette::WindowText, PanelColours::caption().in(this));
    statusLabel->setPalette(palette);
    const int room = std::max(0, statusLabel->width());
    statusLabel->setText(QFontMetrics(statusLabel->font()).elidedText(statusText, Qt::ElideRight, room));
}

void BottomBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label must have its new width before the text is cut to it.
    line->activate();
    cutStatus();
}

}  // namespace norvale
