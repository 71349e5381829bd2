#pragma once

// The chain indicator's strip: the chain's stops as icons in chain order, at most nine at a time, the
// current one on a brand-coloured rounded cell. With ten stops or more the nine shown wrap around the
// ends of the chain with the current stop in the middle, the outer cells fade out, and moving the current
// stop slides the cells over 0.15 s (at once under reduce motion).
//
// It follows the chain's stops, current stop and width; the icon size is the chain's own rule, so the
// strip fits the panel the chain placed.

#include "Runtime/Observed.h"
#include "Switcher/Views/ChainIcon.h"
#include "Switcher/WindowChain.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

namespace norvale {

class ChainIndicator : public QWidget {
    Q_OBJECT
public:
    // The panel's glass is cut to these corners; the strip's ground keeps inside them.
    static constexpr double kCornerRadius = 14;
    static constexpr double kSpacing = 6;
    static constexpr double kCellPadding = 4;
    static constexpr double kPadding = 8;
    static constexpr double kCellRadius = 9;
    static constexpr double kMove = 0.15;

    explicit ChainIndicator(WindowChain& chain, QWidget* parent = nullptr, ChainIcon::Lookup icons = &ChainIcon::appIcon);

    // The stops shown, left to right: every one below ten; from ten on the nine around the current stop
    // (the first when there is none), wrapping around the ends.
    static std::vector<std::size_t> shown(std::size_t count, std::optional<std::size_t> current);

    // What the strip shows now: the stops' indices left to right, the icon side, whether the outer cells
    // fade.
    std::vector<std::size_t> shownIndices() const;
    double iconSide() const { return side; }
    bool fadesEdges() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Cell;

    void watch();
    void rebuild();
    void place(bool animated);

    WindowChain& chain;
    ChainIcon::Lookup icons;
    Tracking watching;
    QWidget* row;
    std::vector<Cell*> cells;
    std::size_t count = 0;
    double side = 28;
};

}  // namespace norvale
