#pragma once

// The actions menu's child panel: 276 x 44 points when made (the controller gives it its frame at every
// opening), on the floating level with a shadow, clear behind a glass of 16-point corners that holds the
// menu's view. It never takes the keyboard.

#include "Panel/MenuPanel.h"
#include "Panel/PanelModel.h"
#include "Panel/Views/PanelTextWidths.h"
#include "Platform/Qt/QtPanel.h"

#include <memory>

namespace norvale {

class ActionsMenuView;

class ActionsMenuPanel final : public QtPanel, public MenuPanel {
public:
    static constexpr double kCornerRadius = 16;

    explicit ActionsMenuPanel(std::shared_ptr<PanelModel> model);

    static std::unique_ptr<MenuPanel> make(std::shared_ptr<PanelModel> model);

    Rect frame() const override { return QtPanel::frame(); }
    void setFrame(const Rect& frame) override;
    bool isVisible() const override { return QWidget::isVisible(); }
    double alpha() const override { return QtPanel::alpha(); }
    void setAlpha(double alpha) override { QtPanel::setAlpha(alpha); }
    void orderOut() override { QtPanel::orderOut(); }
    void fadeIn(double seconds) override;
    const TextWidths& textWidths() const override { return widths; }

    ActionsMenuView& view() const { return *menuView; }

private:
    PanelTextWidths widths;
    ActionsMenuView* menuView = nullptr;
};

}  // namespace norvale
