#include "Panel/Views/ActionsMenuView.h"

#include "Panel/PanelMetrics.h"
#include "Platform/Qt/Font.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "Views/Color.h"
#include "Views/ContinuousShape.h"
#include "Views/KeyCaps.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QVBoxLayout>

namespace norvale {

namespace {

const Color kTitle = Color({0, 0, 0, 1}, {1, 1, 1, 1});
const Color kDimmed = Color({0, 0, 0, 0.42}, {1, 1, 1, 0.40});
const Color kSelectedFill = Color({0, 0, 0, 0.09}, {1, 1, 1, 0.10});
const Color kHoverFill = Color({0, 0, 0, 0.045}, {1, 1, 1, 0.05});
const Color kBackdrop = Color({1, 1, 1, 0.55}, {0, 0, 0, 0.40});
const Color kOutline = Color::white(0.06);

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// One line of the menu: its title, one line at most, then its key caps at the trailing edge, on the
// panel's row highlight.
class Line : public QWidget {
public:
    Line(const PanelModel::Action& action, bool selected, std::function<void()> tapped, QWidget* parent)
        : QWidget(parent), title(qtext(action.title)), enabled(action.enabled), selected(selected),
          tapped(std::move(tapped)) {
        setFixedHeight(int(PanelMetrics::kMenuLineHeight));
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(ActionsMenuView::kLinePadding, 0, ActionsMenuView::kLinePadding, 0);
        row->setSpacing(ActionsMenuView::kSpacing);
        row->addStretch(1);
        if (!action.keys.empty()) {
            QStringList keys;
            for (const auto& key : action.keys) keys << qtext(key);
            row->addWidget(new KeyCaps(keys, false, false, this), 0, Qt::AlignVCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Color* fill = selected ? &kSelectedFill : hovering ? &kHoverFill : nullptr;
        if (fill) painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), ActionsMenuView::kLineRadius), fill->in(this));
        painter.setFont(Font::style(TextStyle::body).qfont());
        painter.setPen((enabled ? kTitle : kDimmed).in(this));
        // The title takes what the caps and the smallest spacer leave.
        int trailing = ActionsMenuView::kLinePadding;
        if (auto* caps = findChild<KeyCaps*>()) trailing = width() - caps->x() + ActionsMenuView::kSpacing;
        const QRect room = rect().adjusted(ActionsMenuView::kLinePadding, 0, -trailing - ActionsMenuView::kSmallestSpacer, 0);
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(title, Qt::ElideRight, room.width()));
    }
    void enterEvent(QEnterEvent*) override {
        hovering = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        hovering = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
        if (enabled && tapped) {
            // A copy: the tap closes the menu, which builds its lines anew.
            auto run = tapped;
            run();
        }
    }

private:
    QString title;
    bool enabled;
    bool selected;
    bool hovering = false;
    std::function<void()> tapped;
};

// The line that stands for no lines at all.
class Nothing : public QWidget {
public:
    explicit Nothing(QWidget* parent) : QWidget(parent) { setFixedHeight(int(PanelMetrics::kMenuLineHeight)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(Font::style(TextStyle::body).qfont());
        painter.setPen(kDimmed.in(this));
        painter.drawText(rect(), Qt::AlignCenter,
                         qtext(norvale::tr("Nothing to do here", "The ⌘K menu when the row has no actions")));
    }
};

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

void ActionsMenuView::rebuild() {
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // A line may be the one whose click brought this rebuild about.
            widget->deleteLater();
        }
        delete item;
    }
    if (shown.empty()) {
        stack->addWidget(new Nothing(this));
        return;
    }
    std::weak_ptr<PanelModel> weakModel = model;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        const PanelModel::Action& line = shown[index];
        auto tapped = [weakModel, run = line.run] {
            auto held = weakModel.lock();
            if (!held) return;
            held->setActionsOpen(false);
            if (run) run();
        };
        stack->addWidget(new Line(line, std::int64_t(index) == selection, std::move(tapped), this));
    }
}

void ActionsMenuView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(ContinuousShape::roundedRect(bounds, kCornerRadius), kBackdrop.in(this));
    // One device pixel wide, inside the bounds.
    const double hairline = 1.0 / devicePixelRatioF();
    painter.setPen(QPen(kOutline.in(this), hairline));
    painter.drawPath(ContinuousShape::strokeBorder(bounds, kCornerRadius, hairline));
}

}  // namespace norvale
