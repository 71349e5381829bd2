#include "Panel/Views/SwitcherPanel.h"

#include "Platform/Qt/QtAnimation.h"
#include "Views/GlassView.h"

namespace norvale {

namespace {
constexpr Rect kSearchPanelRect{{0, 0}, {750, 164}};
}

SwitcherPanel::SwitcherPanel(const Rect& contentRect)
    : QtPanel(contentRect, QtPanel::Options{.level = 3, .hasShadow = true, .movableByWindowBackground = true}) {
    QtPanel::onResignKey = [this] {
        if (PanelWindow::onResignKey) PanelWindow::onResignKey();
    };
}

std::unique_ptr<PanelWindow> SwitcherPanel::makeSearchPanel() {
    auto panel = std::make_unique<SwitcherPanel>(kSearchPanelRect);
    panel->setContentView(new GlassView(kCornerRadius));
    return panel;
}

void SwitcherPanel::enter(double seconds) {
    setAlpha(0);
    QtAnimation::alpha(this, 1, seconds, TimingCurve::easeOut);
}

void SwitcherPanel::fadeOut(double seconds, Completion done) {
    QtAnimation::alpha(this, 0, seconds, TimingCurve::easeIn, std::move(done));
}

void SwitcherPanel::animateFrame(const Rect& frame, double seconds, Completion done) {
    QtAnimation::frame(this, frame, seconds, TimingCurve::easeOut, std::move(done));
}

}  // namespace norvale
