#pragma once

// The chain indicator's panel: borderless, at the status-window level above other windows, shown without
// taking activation or the keyboard, letting every click through to the windows under it, clear behind
// its glass with a shadow. Its content is a glass view with corners of 14 points holding the strip
// (ChainIndicator); the panel's frame comes from the chain alone, the strip never sizes it.

#include "Platform/Qt/QtPanel.h"
#include "Switcher/ChainIndicatorPanel.h"
#include "Switcher/WindowChain.h"

#include <QPointer>
#include <QVariantAnimation>

#include <memory>

namespace norvale {

class ChainIndicator;

class ChainIndicatorWindow final : public QtPanel, public ChainIndicatorPanel {
public:
    static constexpr int kLevel = 25;

    explicit ChainIndicatorWindow(WindowChain& chain);

    // The chain's panel factory.
    static std::unique_ptr<ChainIndicatorPanel> make(WindowChain& chain);

    ChainIndicator& strip() const { return *indicator; }

    Rect frame() const override { return QtPanel::frame(); }
    void setFrame(const Rect& frame, bool redraw) override;
    bool isVisible() const override { return QWidget::isVisible(); }
    double alpha() const override { return QtPanel::alpha(); }
    void setAlpha(double alpha) override;
    void orderFrontRegardless() override { QtPanel::orderFront(); }
    void orderOut() override { QtPanel::orderOut(); }
    void enter(const Rect& frame, double seconds) override;
    void fadeOut(double seconds, Completion done) override;

private:
    // A step during the fade brings the strip back: the fade must not go on fighting the entrance.
    void stopAnimations();

    ChainIndicator* indicator;
    QPointer<QVariantAnimation> fading;
    QPointer<QVariantAnimation> sliding;
    QPointer<QVariantAnimation> brightening;
};

}  // namespace norvale
