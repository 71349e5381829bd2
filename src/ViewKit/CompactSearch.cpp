/*
 * Swaps a magnifier button and a search field inside one widget and animates the width between
 * them. The open flag, the query text and the editing flag are the state; rebuild() compares what
 * they call for with what is built and does nothing when the two agree. Changes to the text or the
 * editing flag arrive through the tracking set up in watch(), pass through stateChanged(), and
 * reach rebuild() on a later turn of the main loop.
 */
#include "ViewKit/CompactSearch.h"

#include "Platform/Platform.h"
#include "Platform/Qt/QtAnimation.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Platform/Screens.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "Runtime/NotificationCenter.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace norvale {

namespace {

// Draws its symbol in paintEvent, so the tint is resolved afresh for the current appearance each
// time.
class MagnifierButton : public QAbstractButton {
public:
    explicit MagnifierButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(CompactSearch::magnifierSide, CompactSearch::magnifierSide);
        setToolTip(QString::fromStdString(norvale::tr("Search", "Bar hint for ↩: looks the words up")));
        setAccessibleName(QString::fromStdString(norvale::tr("Search the settings", "VoiceOver: the magnifier in the Settings title bar")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Theme::secondary().in(this));
        painter.setFont(SystemSymbols::font(15));
        painter.drawText(rect(), Qt::AlignCenter, SystemSymbols::text("magnifyingglass"));
    }
};

}  // namespace

CompactSearch::CompactSearch(Observed<std::string>& text, QWidget* parent) : QWidget(parent), text(text) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt's Control modifier is the Mac's Command key.
    find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // Works wherever the focus is in the window, not just inside this widget.
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &CompactSearch::findPressed);
    watch();
    rebuild();
}

// The width reported is the current one, because rebuild() and its animation set it; only the
// height comes from the content.
QSize CompactSearch::sizeHint() const {
    int height = magnifierSide;
    if (field) height = std::max(height, field->sizeHint().height());
    return {width(), height};
}

void CompactSearch::findPressed() {
    if (open) {
        // The field is already there, so it is asked by notification to take the focus again.
        NotificationCenter::shared().post(ToolbarSearchField::focus);
        return;
    }
    open = true;
    rebuild();
}

void CompactSearch::stateChanged() {
    const bool now = editing.peek();
    // Editing ended on an empty field: it folds back into the magnifier. Starting to edit changes nothing.
    if (wasEditing && !now && text.peek().empty()) open = false;
    // Kept for the next call, so that only the step from editing to not editing can fold the
    // field; ending with a query typed leaves it open.
    wasEditing = now;
    watch();
    // The change may come while the field handles an event of its own (losing the focus), so the field
    // is taken down on a later turn, never under its own feet.
    MainLoop::current().post([self = QPointer<CompactSearch>(this)] {
        // Null if the widget was destroyed before this turn came.
        if (self) self->rebuild();
    });
}

void CompactSearch::watch() {
    // The scope goes with this view: it never calls a view that is gone.
    watching = track(
        [&] {
            (void)text.get();
            (void)editing.get();
        },
        [this] { stateChanged(); });
}

void CompactSearch::rebuild() {
    const bool show = showsField();
    // The second test is for the first call: fieldShown starts false, which would match a
    // collapsed state although no magnifier exists yet.
    const bool changed = show != fieldShown || (!field && !magnifierButton);
    if (!changed) return;
    fieldShown = show;

    if (show) {
        delete magnifierButton;
        magnifierButton = nullptr;
        field = new ToolbarSearchField(text, editing, this);
        layout()->addWidget(field);
        field->show();
    } else {
        delete field;
        // Cleared before sizeHint() is called below, which would otherwise read the deleted field.
        field = nullptr;
        editing.set(false);
        magnifierButton = new MagnifierButton(this);
        connect(magnifierButton, &QAbstractButton::clicked, this, [this] {
            open = true;
            rebuild();
        });
        layout()->addWidget(magnifierButton);
        magnifierButton->show();
    }

    const int target = show ? fieldWidth : magnifierSide;
    // Two animations would both set the width. The stopped one deletes itself, and the QPointer
    // then turns null.
    if (widthAnimation) widthAnimation->stop();
    // A hidden widget, as during construction, takes its final width at once.
    if (!isVisible() || platform::screens().reduceMotion()) {
        setFixedSize(target, sizeHint().height());
        return;
    }
    auto* animation = new QVariantAnimation(this);
    // Starts from the width now, not from the other end: reversed at 120, it runs from 120 back to
    // 28 without a jump.
    animation->setStartValue(width());
    animation->setEndValue(target);
    animation->setDuration(int(changeSeconds * 1000));
    animation->setEasingCurve(QtAnimation::easing(TimingCurve::easeOut));
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedSize(value.toInt(), sizeHint().height()); });
    widthAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace norvale
