/*
 * Hosts the strip in a click-through panel and moves and fades it as the chain asks. Each change
 * of frame or opacity made through this class first stops the animations it started earlier, so
 * the latest request wins. The strip fills the glass without margins.
 */
#include "Switcher/Views/ChainIndicatorWindow.h"

#include "Platform/Qt/QtAnimation.h"
#include "Switcher/Views/ChainIndicator.h"
#include "ViewKit/GlassView.h"

#include <QVBoxLayout>

#include <utility>

namespace norvale {

ChainIndicatorWindow::ChainIndicatorWindow(WindowChain& chain)
    : QtPanel(Rect{}, QtPanel::Options{.level = kLevel, .hasShadow = true, .ignoresMouseEvents = true}) {
    auto* glass = new GlassView(ChainIndicator::kCornerRadius);
    auto* layout = new QVBoxLayout(glass);
    layout->setContentsMargins(0, 0, 0, 0);
    indicator = new ChainIndicator(chain, glass);
    layout->addWidget(indicator);
    setContentView(glass);
}

std::unique_ptr<ChainIndicatorPanel> ChainIndicatorWindow::make(WindowChain& chain) {
    return std::make_unique<ChainIndicatorWindow>(chain);
}

void ChainIndicatorWindow::setFrame(const Rect& frame, bool redraw) {
    stopAnimations();
    QtPanel::setFrame(frame);
    if (redraw) repaint();
}

void ChainIndicatorWindow::setAlpha(double alpha) {
    stopAnimations();
    // The base's setter is named in full, since the plain name would call this method again
    // without end.
    QtPanel::setAlpha(alpha);
}

void ChainIndicatorWindow::enter(const Rect& frame, double seconds) {
    stopAnimations();
    sliding = QtAnimation::frame(this, frame, seconds, TimingCurve::easeOut);
    brightening = QtAnimation::alpha(this, 1, seconds, TimingCurve::easeOut);
}

// The system's window animator paces a group without a curve of its own evenly.
void ChainIndicatorWindow::fadeOut(double seconds, Completion done) {
    stopAnimations();
    fading = QtAnimation::alpha(this, 0, seconds, TimingCurve::linear, std::move(done));
}

void ChainIndicatorWindow::stopAnimations() {
    for (QPointer<QVariantAnimation>* running : {&fading, &sliding, &brightening}) {
        // The guarded pointer turns null once its animation has been deleted, so one that is
        // already gone is skipped.
        if (*running) (*running)->stop();
        *running = nullptr;
    }
}

}  // namespace norvale
