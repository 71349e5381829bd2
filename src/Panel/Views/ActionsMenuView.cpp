#include "Panel/Views/ActionsMenuView.h"

#include "Foundation/ShownText.h"
#include "Panel/PanelMetrics.h"
#include "Panel/Views/RowHighlight.h"
#include "Platform/Qt/Font.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/Color.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/KeyCaps.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace norvale {

namespace {

const Color kTitle = Color({0, 0, 0, 1}, {1, 1, 1, 1});
const Color kDimmed = Color({0, 0, 0, 0.42}, {1, 1, 1, 0.40});
const Color kOutline = Color::white(0.06);

QString qtext(const std::string& text) { return QString::fromStdString(text); }
// A line shows a few hundred characters at most: a page's title may be a megabyte long.
QString shown(const std::string& text) { return QString::fromStdString(std::string(ShownText::prefix(text))); }

// A line's title in the body font, on one line, cut short with an ellipsis when the menu is too narrow.
class Title : public QWidget {
public:
    Title(QString text, bool enabled, QWidget* parent) : QWidget(parent), text(std::move(text)), enabled(enabled) {
        setFont(Font::style(TextStyle::body).qfont());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumWidth(0);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen((enabled ? kTitle : kDimmed).in(this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text, Qt::ElideRight, width()));
    }

private:
    QString text;
    bool enabled;
};

// One line of the menu on the panel's row highlight: its title, a spacer, its key caps.
RowHighlight* makeLine(const PanelModel::Action& action, std::function<void()> tapped, QWidget* parent) {
    auto* line = new RowHighlight(PanelMetrics::kMenuLineHeight, ActionsMenuView::kLineRadius, parent);
    QHBoxLayout* row = line->content();
    row->setSpacing(ActionsMenuView::kSpacing);
    row->addWidget(new Title(shown(action.title), action.enabled, line), 1);
    row->addSpacing(ActionsMenuView::kSmallestSpacer);
    if (!action.keys.empty()) {
        QStringList keys;
        for (const auto& key : action.keys) keys << qtext(key);
        row->addWidget(new KeyCaps(keys, false, false, line), 0, Qt::AlignVCenter);
    }
    // A click on a disabled line does nothing.
    if (action.enabled) line->onClick = std::move(tapped);
    return line;
}

// The line that stands for no lines at all.
TextLabel* makeNothing(QWidget* parent) {
    auto* nothing = new TextLabel(qtext(norvale::tr("Nothing to do here", "The ⌘K menu when the row has no actions")),
                                  parent, Font::style(TextStyle::body), kDimmed);
    nothing->setAlignment(Qt::AlignCenter);
    nothing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    nothing->setFixedHeight(int(PanelMetrics::kMenuLineHeight));
    return nothing;
}

}  // namespace

ActionsMenuView::ActionsMenuView(std::shared_ptr<PanelModel> model, const TextWidths& widths, QWidget* parent)
    : QWidget(parent), model(std::move(model)), widths(widths) {
    stack = new QVBoxLayout(this);
    const int padding = int(PanelMetrics::kMenuPadding);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(0);
    stack->setAlignment(Qt::AlignVCenter);
    refresh();
}

double ActionsMenuView::menuWidth() const { return PanelMetrics::menuWidth(shown, widths); }

void ActionsMenuView::refresh() {
    pending = false;
    watch();
    rebuild();
}

void ActionsMenuView::watch() {
    // The scope goes with this view, so it never calls a view that is gone. The lines change while the
    // model is in the middle of a change of its own, so the view reads them again on a later turn.
    watching = track(
        [&] {
            shown.clear();
            if (!model) return;
            selection = model->actionSelection();
            if (!model->actionsOpen()) return;
            if (auto row = model->menuTarget()) shown = model->actions(*row);
        },
        [this] {
            if (pending) return;
            pending = true;
            MainLoop::current().post([self = QPointer<ActionsMenuView>(this)] {
                if (self && self->pending) self->refresh();
            });
        });
}

bool ActionsMenuView::sameLines(const std::vector<PanelModel::Action>& lines) const {
    return std::ranges::equal(lines, drawn, [](const PanelModel::Action& a, const PanelModel::Action& b) {
        return a.id == b.id && a.title == b.title && a.keys == b.keys && a.enabled == b.enabled;
    });
}

void ActionsMenuView::rebuild() {
    // Only the highlight moved: the lines stay, so the fill eases from one to the next.
    if (!shown.empty() && sameLines(shown) && std::size_t(stack->count()) == shown.size()) {
        drawn = shown;
        for (int index = 0; index < stack->count(); ++index)
            if (auto* line = qobject_cast<RowHighlight*>(stack->itemAt(index)->widget()))
                line->setSelected(index == selection);
        return;
    }
    drawn = shown;
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // A line may be the one whose click brought this rebuild about.
            widget->deleteLater();
        }
        delete item;
    }
    if (shown.empty()) {
        stack->addWidget(makeNothing(this));
        return;
    }
    std::weak_ptr<PanelModel> weakModel = model;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        const PanelModel::Action& line = shown[index];
        auto tapped = [weakModel, run = line.run] {
            auto held = weakModel.lock();
            if (!held) return;
            // A copy: closing the menu builds its lines anew.
            auto running = run;
            held->setActionsOpen(false);
            if (running) running();
        };
        RowHighlight* made = makeLine(line, std::move(tapped), this);
        made->setSelected(std::int64_t(index) == selection);
        stack->addWidget(made);
    }
}

void ActionsMenuView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(ContinuousShape::roundedRect(bounds, kCornerRadius), GlassView::tint().in(this));
    // One device pixel wide, inside the bounds.
    const double hairline = 1.0 / devicePixelRatioF();
    painter.setPen(QPen(kOutline.in(this), hairline));
    painter.drawPath(ContinuousShape::strokeBorder(bounds, kCornerRadius, hairline));
}

}  // namespace norvale
