/*
 * Keeps a row of icon cells in step with a window chain. A change in the chain posts a rebuild to
 * the main loop; the rebuild picks the stops to show, reuses the cells that already stand for
 * them, retires the rest and hands over to the placing step, which moves, fades in or slides them.
 * A cell is known by its stop's index in the chain, which lets it slide to a new place instead of
 * being made anew. Resizing only places the cells again, without motion.
 */
#include "Switcher/Views/ChainIndicator.h"

#include "Platform/Platform.h"
#include "Platform/Qt/QtAnimation.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Screens.h"
#include "Runtime/MainLoop.h"
#include "Switcher/Views/ChainIcon.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>

#include <algorithm>
#include <functional>
#include <utility>

namespace norvale {

// One cell: the icon, padded, on the highlight when it is the current stop.
class ChainIndicator::Cell : public QWidget {
public:
    Cell(std::size_t index, QWidget* parent) : QWidget(parent), index(index) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    void present(const PanelModel::Item& item, bool isCurrent, double side, const ChainIcon::Lookup& icons) {
        // The icon view is made again only when the row's id differs, so a rebuild that merely
        // moves the highlight keeps it.
        if (!icon || icon->item().id() != item.id()) {
            delete icon;
            icon = new ChainIcon(item, this, icons);
            icon->show();
        }
        current = isCurrent;
        const double cell = side + 2 * kCellPadding;
        resize(int(cell), int(cell));
        icon->setGeometry(int(kCellPadding), int(kCellPadding), int(side), int(side));
        update();
    }

    const std::size_t index;
    // Not yet placed in the row: it comes in rather than moves.
    bool entering = true;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!current) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = QtAppearance::shared().isDark(this);
        QColor brand = Theme::brand().qcolor(dark);
        QColor fill = brand;
        fill.setAlphaF(brand.alphaF() * (dark ? 0.28 : 0.2));
        const QRectF bounds(rect());
        painter.fillPath(ContinuousShape::roundedRect(bounds, kCellRadius), fill);
        painter.strokePath(ContinuousShape::strokeBorder(bounds, kCellRadius, 2), QPen(brand, 2));
    }

private:
    ChainIcon* icon = nullptr;
    bool current = false;
};

namespace {

// A cell coming or going: its opacity from `from` to `to` with the move of the strip, then `done`.
void fade(QWidget* cell, double from, double to, std::function<void()> done) {
    auto* opacity = new QGraphicsOpacityEffect(cell);
    opacity->setOpacity(from);
    cell->setGraphicsEffect(opacity);
    // No start value is set, so the run begins at the opacity given above. As a child of the cell,
    // the animation goes when the cell does.
    auto* animation = new QPropertyAnimation(opacity, "opacity", cell);
    animation->setDuration(int(ChainIndicator::kMove * 1000));
    animation->setEasingCurve(QtAnimation::easing(TimingCurve::easeOut));
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, cell, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

ChainIndicator::ChainIndicator(WindowChain& chain, QWidget* parent, ChainIcon::Lookup icons)
    : QWidget(parent), chain(chain), icons(std::move(icons)), row(new QWidget(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    rebuild();
    watch();
}

std::vector<std::size_t> ChainIndicator::shown(std::size_t count, std::optional<std::size_t> current) {
    std::vector<std::size_t> indices;
    if (count < 10) {
        for (std::size_t i = 0; i < count; ++i) indices.push_back(i);
        return indices;
    }
    // Signed numbers let the offset go below zero, and adding n after the remainder brings it back
    // into range. With 12 stops and the first one current, -4 gives (-4 % 12 + 12) % 12 = 8, so
    // the strip reads 8, 9, 10, 11, 0, 1, 2, 3, 4.
    const auto n = static_cast<long long>(count);
    const auto c = static_cast<long long>(current.value_or(0));
    for (long long i = -4; i <= 4; ++i) indices.push_back(static_cast<std::size_t>(((c + i) % n + n) % n));
    return indices;
}

std::vector<std::size_t> ChainIndicator::shownIndices() const {
    std::vector<std::size_t> indices;
    for (const Cell* cell : cells) indices.push_back(cell->index);
    return indices;
}

bool ChainIndicator::fadesEdges() const { return row->graphicsEffect() != nullptr; }

void ChainIndicator::watch() {
    // The scope goes with this view: it never calls a view that is gone.
    watching = track(
        [&] {
            (void)chain.stops();
            (void)chain.current();
            (void)chain.width();
        },
        [this] {
            // Watching starts anew before the rebuild is posted, so a change made in between is
            // noticed too.
            watch();
            // The chain changes its stops and its current stop one after the other; the strip is built
            // once both are in.
            MainLoop::current().post([self = QPointer<ChainIndicator>(this)] {
                if (self) self->rebuild();
            });
        });
}

void ChainIndicator::rebuild() {
    const auto& stops = chain.stops();
    std::optional<std::size_t> current = chain.current();
    // An index past the end counts as no current stop, so no cell is highlighted.
    if (current && *current >= stops.size()) current.reset();
    // Must be read before count is overwritten below: motion needs ten stops or more both before
    // and after. The first build starts from a count of 0 and is therefore placed at once.
    const bool moved = count >= 10 && stops.size() >= 10;
    count = stops.size();
    side = WindowChain::iconSize(chain.width(), count);

    std::vector<Cell*> kept;
    for (std::size_t index : shown(count, current)) {
        auto found = std::ranges::find(cells, index, &Cell::index);
        Cell* cell = nullptr;
        if (found != cells.end()) {
            cell = *found;
            // Taking the found cells out leaves in the old list just those no longer shown. With
            // 12 stops and the current one going from 0 to 1, cell 8 is left over and cell 5 is
            // made.
            cells.erase(found);
        } else {
            cell = new Cell(index, row);
        }
        cell->present(stops[index].item, current == index, side, icons);
        kept.push_back(cell);
    }
    const bool animated = moved && !platform::screens().reduceMotion();
    for (Cell* gone : cells) {
        if (!animated) {
            delete gone;
            continue;
        }
        // A fading cell is no longer in the list, so placing leaves it where it is. Deletion is
        // deferred because the call comes from the cell's own child animation, which must not be
        // destroyed while it is signalling.
        fade(gone, 1, 0, [gone] { gone->deleteLater(); });
    }
    cells = std::move(kept);

    if (count > 9) {
        // The outer cells fade, so the strip reads as a window onto a longer chain.
        auto* mask = qobject_cast<QGraphicsOpacityEffect*>(row->graphicsEffect());
        if (!mask) {
            mask = new QGraphicsOpacityEffect(row);
            mask->setOpacity(1);
            row->setGraphicsEffect(mask);
        }
        // The gradient runs from 0 to 1 across the row. At an icon side of 28 the row is 372 wide,
        // so full strength starts at about 89, just inside the third cell, which begins at 84.
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(0.24, Qt::black);
        gradient.setColorAt(0.76, Qt::black);
        gradient.setColorAt(1, Qt::transparent);
        mask->setOpacityMask(QBrush(gradient));
    } else {
        row->setGraphicsEffect(nullptr);
    }
    place(animated);
}

void ChainIndicator::place(bool animated) {
    const double cell = side + 2 * kCellPadding;
    // Counting at least one cell keeps the width from turning negative when there are none. Nine
    // cells at a side of 28 give 9 * 36 + 8 * 6 = 372.
    const double shownCount = double(std::max<std::size_t>(cells.size(), 1));
    const double rowWidth = shownCount * cell + (shownCount - 1) * kSpacing;
    row->setGeometry(int((width() - rowWidth) / 2), int((height() - cell) / 2), int(rowWidth), int(cell));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        Cell* target = cells[i];
        const QPoint to(int(double(i) * (cell + kSpacing)), 0);
        const bool entering = std::exchange(target->entering, false);
        target->setVisible(true);
        if (!animated) {
            target->move(to);
            continue;
        }
        if (entering) {
            target->move(to);
            fade(target, 0, 1, [target] { target->setGraphicsEffect(nullptr); });
            continue;
        }
        // Without a start value the slide sets out from wherever the cell is now, even halfway
        // through an earlier slide.
        auto* slide = new QPropertyAnimation(target, "pos", target);
        slide->setDuration(int(kMove * 1000));
        slide->setEasingCurve(QtAnimation::easing(TimingCurve::easeOut));
        slide->setEndValue(to);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void ChainIndicator::resizeEvent(QResizeEvent*) { place(false); }

void ChainIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = QtAppearance::shared().isDark(this);
    // Over the glass, inside its corners.
    const QColor ground = dark ? QColor::fromRgbF(0, 0, 0, 0.4) : QColor::fromRgbF(1, 1, 1, 0.55);
    painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), kCornerRadius), ground);
}

}  // namespace norvale
