#pragma once

// The actions menu inside its child panel: the lines of the row the menu was opened for, one 32-point
// line each in a stack padded by 6 points, the highlighted line filled; each line its title and its key
// caps; "Nothing to do here" when the row has no lines. Behind them a fill over the panel's glass
// (black at 40 % in the dark appearance, white at 55 % in the light), and a hairline outline of the
// panel's 16-point corners. A click on an enabled line closes the menu and runs the line. The keys that
// move the highlight and run a line go to the model through the search panel, never here.

#include "Panel/PanelModel.h"
#include "Panel/TextWidths.h"
#include "Runtime/Observed.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace norvale {

class ActionsMenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLineRadius = 10;
    static constexpr int kSpacing = 10;
    static constexpr int kSmallestSpacer = 12;
    static constexpr double kCornerRadius = 16;

    ActionsMenuView(std::shared_ptr<PanelModel> model, const TextWidths& widths, QWidget* parent = nullptr);

    // Reads the model's menu again at once; the view otherwise follows it on the next turn of the loop.
    void refresh();

    // The lines drawn now and the highlighted one.
    const std::vector<PanelModel::Action>& lines() const { return shown; }
    std::int64_t highlighted() const { return selection; }
    // As wide as the menu's widest line needs.
    double menuWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void watch();
    void rebuild();
    // The lines drawn now are these, maybe with another highlight.
    bool sameLines(const std::vector<PanelModel::Action>& lines) const;

    std::shared_ptr<PanelModel> model;
    const TextWidths& widths;
    std::vector<PanelModel::Action> shown;
    std::vector<PanelModel::Action> drawn;
    std::int64_t selection = 0;
    QVBoxLayout* stack = nullptr;
    Tracking watching;
    bool pending = false;
};

}  // namespace norvale
