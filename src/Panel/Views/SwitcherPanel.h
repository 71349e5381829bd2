#pragma once

// The search panel's window: a borderless panel on the floating level that joins every space, takes the
// keyboard without activating the program and is never main, clear behind its translucent view, with a
// shadow, moved by dragging its background. A right click or a Control-click is offered to
// `onContextClick` first (QtPanel), and losing the keyboard to another window or app is told to the
// controller (its own context menu taking it is not). Its content is a glass background with corners of
// 26 points. The name is the design's; the window switcher's windows are `SwitcherPanels`.

#include "Panel/PanelWindow.h"
#include "Panel/Views/SwitcherView.h"
#include "Platform/Qt/QtPanel.h"

#include <memory>

namespace norvale {

class GlassView;

class SwitcherPanel final : public QtPanel, public PanelWindow {
public:
    static constexpr double kCornerRadius = 26;

    explicit SwitcherPanel(const Rect& contentRect);

    // The search panel, 750 x 164 points until the controller places it: the glass alone, or the glass
    // with the search view drawn over it.
    static std::unique_ptr<PanelWindow> makeSearchPanel();
    static std::unique_ptr<PanelWindow> makeSearchPanel(SwitcherView::Parts parts);

    SwitcherView* searchView() const { return view; }

    Rect frame() const override { return QtPanel::frame(); }
    void setFrame(const Rect& frame) override { QtPanel::setFrame(frame); }
    bool isVisible() const override { return QWidget::isVisible(); }
    double alpha() const override { return QtPanel::alpha(); }
    void setAlpha(double alpha) override { QtPanel::setAlpha(alpha); }
    void makeKeyAndOrderFront() override { QtPanel::makeKeyAndOrderFront(); }
    void orderOut() override { QtPanel::orderOut(); }
    bool isKeyWindow() const override { return QtPanel::isKeyWindow(); }
    void addChildWindow(MenuPanel& child) override;
    void removeChildWindow(MenuPanel& child) override;
    std::optional<double> listY(Point location) const override;
    void popUpMenu(const std::vector<PanelModel::Action>& lines, Point location) override;
    void enter(double seconds, double fromScale) override;
    void fadeOut(double seconds, Completion done) override;
    void animateFrame(const Rect& frame, double seconds, Completion done) override;

private:
    // The context menu it popped up is the active window.
    bool menuHasKeyboard() const;
    void resignKey();

    GlassView* glass = nullptr;
    SwitcherView* view = nullptr;
    // The menu took the keyboard from the panel, which still counts as key.
    bool keyWithMenu = false;
};

}  // namespace norvale
