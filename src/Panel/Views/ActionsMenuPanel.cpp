/*
 * Sets the menu's view on a glass inside a child panel and joins the window's own calls to the
 * interface its controller uses. Contents and size meet in setFrame, which has the lines read
 * again before the panel takes its new size.
 */
#include "Panel/Views/ActionsMenuPanel.h"

#include "Panel/Views/ActionsMenuView.h"
#include "Platform/Qt/QtAnimation.h"
#include "ViewKit/GlassView.h"

#include <QVBoxLayout>

namespace norvale {

namespace {
constexpr Rect kMadeRect{{0, 0}, {276, 44}};
}

ActionsMenuPanel::ActionsMenuPanel(std::shared_ptr<PanelModel> model)
    : QtPanel(kMadeRect, QtPanel::Options{.level = 3, .hasShadow = true, .canBecomeKey = false}) {
    auto* glass = new GlassView(kCornerRadius);
    auto* fill = new QVBoxLayout(glass);
    fill->setContentsMargins(0, 0, 0, 0);
    // The view keeps a reference to widths, so its menuWidth() and the panel's textWidths()
    // measure with the same object.
    menuView = new ActionsMenuView(std::move(model), widths, glass);
    fill->addWidget(menuView);
    setContentView(glass);
}

std::unique_ptr<MenuPanel> ActionsMenuPanel::make(std::shared_ptr<PanelModel> model) {
    return std::make_unique<ActionsMenuPanel>(std::move(model));
}

void ActionsMenuPanel::setFrame(const Rect& frame) {
    // The menu shows the lines its frame was worked out for.
    menuView->refresh();
    QtPanel::setFrame(frame);
    update();
}

void ActionsMenuPanel::fadeIn(double seconds) { QtAnimation::alpha(this, 1, seconds, TimingCurve::linear); }

}  // namespace norvale
