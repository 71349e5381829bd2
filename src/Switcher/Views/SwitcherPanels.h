#pragma once

// The window switcher's windows drawn with Qt: the switcher panel (glass with corners of 26 points,
// holding the grid view), one nearly clear backdrop per screen, and the zoom panel one level above the
// switcher panel. What the user does in them goes to the controller: clicks on cards and on the zoom, the
// pointer's moves, scrolling over any of them, right clicks in the panel, clicks on a backdrop, and the
// panel losing the keyboard. Main thread only.

#include "Switcher/SwitcherWindows.h"
#include "Switcher/Views/SwitcherLook.h"

#include <memory>
#include <vector>

namespace norvale {

class QtPanel;
class WindowSwitcher;

class SwitcherPanels final : public SwitcherWindows {
public:
    // The first panel is 644 × 301 points, the size of two columns and one row.
    static constexpr Rect kFirstPanel{{0, 0}, {644, 301}};

    SwitcherPanels(WindowSwitcher& switcher, SwitcherLook look);
    ~SwitcherPanels() override;

    // What the program's composition root hands the switcher.
    static std::unique_ptr<SwitcherWindows> make(WindowSwitcher& switcher);

    void setPanelFrame(const Rect& frame) override;
    void enterPanel(double seconds) override;
    void makeKeyAndOrderFront() override;
    bool isKey() const override;
    void orderOutPanel() override;
    std::optional<double> panelScale() const override;
    void popUpMenu(std::vector<PanelModel::Action> actions, Point at) override;
    void showBackdrops(const std::vector<Rect>& screenFrames) override;
    void hideBackdrops() override;
    void showZoom(const Rect& display) override;
    void orderOutZoom() override;

    QtPanel* panel() const { return switcherPanel.get(); }
    QtPanel* zoom() const { return zoomPanel.get(); }

private:
    WindowSwitcher& switcher;
    SwitcherLook look;
    std::unique_ptr<QtPanel> switcherPanel;
    std::unique_ptr<QtPanel> zoomPanel;
    std::vector<std::unique_ptr<QtPanel>> backdrops;
};

}  // namespace norvale
