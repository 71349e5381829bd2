/*
 * Lists the pins as rows of fixed height inside a widget that turns a mouse drag into two numbers,
 * the row taken and the gap it was dropped in. That widget moves no rows itself: it hands the
 * numbers to a callback, which passes them to the pin store. Finding the row, drawing the drop
 * line and laying out the rows all rest on rowHeight and listPadding, so row i must start at 6 +
 * 44 * i. A change to the layout in build() has to keep that true.
 */
#include "Settings/PinSettings.h"

#include "Foundation/OutsideText.h"
#include "Model/AppIcons.h"
#include "Model/PinStore.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "ViewKit/BrowserIcon.h"
#include "Settings/AppIconView.h"
#include "Settings/SettingsFormSection.h"
#include "ViewKit/ShortcutLine.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

// The rows of the pins, reordered by dragging one up or down and dropping it between two others.
class PinList : public QWidget {
public:
    // The count is fixed for the widget's life and bounds each position it reports, so another
    // number of pins needs a new list. Three pins give a height of 3 * 44 + 12 = 144.
    PinList(std::size_t count, std::function<void(std::size_t from, std::size_t to)> moved, QWidget* parent)
        : QWidget(parent), count(count), moved(std::move(moved)) {
        setFixedHeight(PinSettings::listHeight(count));
    }

protected:
    // A plain row widget ignores mouse presses, so Qt passes them up to the list with the position
    // mapped to the list's coordinates.
    void mousePressEvent(QMouseEvent* event) override {
        pressedAt = event->position();
        dragging = false;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!pressedAt) return;
        // Movement shorter than the system's drag distance stays a click, so a slightly unsteady
        // press reorders nothing.
        if (!dragging && (event->position() - *pressedAt).manhattanLength() >= QApplication::startDragDistance())
            dragging = true;
        if (dragging) {
            dropY = event->position().y();
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (dragging && pressedAt) {
            // The row comes from where the press began, not from where the drag was noticed. A
            // press at y = 100 gives (100 - 6) / 44 = 2, the third row. The clamp gives the bottom
            // padding to the last row: with three rows, y = 143 gives 3, cut to 2. It needs a
            // count of at least 1, which holds because build() makes no list without pins.
            const auto from = std::size_t(std::clamp(int(pressedAt->y() - PinSettings::listPadding / 2) /
                                                          PinSettings::rowHeight, 0, int(count) - 1));
            const std::size_t to = PinSettings::dropTarget(event->position().y(), count);
            // The drag is cleared before the callback and nothing is touched after it, since the
            // callback changes the very pins this list was built from.
            pressedAt.reset();
            dragging = false;
            update();
            moved(from, to);
            return;
        }
        pressedAt.reset();
        dragging = false;
    }
    void paintEvent(QPaintEvent*) override {
        if (!dragging) return;
        QPainter painter(this);
        // Uses the same dropTarget as the release, so the line marks the gap the row will go to.
        // Target 2 puts it at 6 + 2 * 44 = 94, two pixels thick around that height.
        const double y = PinSettings::listPadding / 2.0 + double(PinSettings::dropTarget(dropY, count)) * PinSettings::rowHeight;
        painter.fillRect(QRectF(0, y - 1, width(), 2), Theme::brand().in(this));
    }

private:
    std::size_t count;
    std::function<void(std::size_t, std::size_t)> moved;
    std::optional<QPointF> pressedAt;
    bool dragging = false;
    double dropY = 0;
};

}  // namespace

PinSettings::PinSettings(SettingsServices services, QWidget* parent)
    : SettingsPage(parent), services(std::move(services)) {
    buildNow();
}

std::string PinSettings::slotKey(std::size_t position) {
    if (position >= PinStore::kSlots) return {};
    return "⌥" + std::to_string(position + 1);
}

std::string PinSettings::detail(const Pin& pin) {
    std::string line = pin.host();
    if (pin.profileName) line += " · " + text::label(*pin.profileName);
    return line;
}

// Rounding picks the nearest gap between rows: y = 60 gives 1.23, so 1, and y = 80 gives 1.68, so
// 2. A drag can leave the widget, so the clamp comes before the cast: y = -50 rounds to -1 and
// becomes 0 instead of a negative number cast to an unsigned type.
std::size_t PinSettings::dropTarget(double y, std::size_t count) {
    const double place = std::round((y - listPadding / 2.0) / rowHeight);
    return std::size_t(std::clamp(place, 0.0, double(count)));
}

void PinSettings::build() {
    const std::vector<Pin>& pins = services.pins.pins();
    if (pins.empty()) {
        auto* section = addSection();
        auto* line = new ShortcutLine(QString::fromStdString(norvale::tr("Pin a tab with", "Settings › Pins: before the keys ⌘P")),
                                      {QStringLiteral("⌘"), QStringLiteral("P")},
                                      QString::fromStdString(norvale::tr("in the panel.", "Settings › Pins: after the keys ⌘P")));
        line->setObjectName(QStringLiteral("emptyPins"));
        // The line's texts and caps, faded together to the secondary style.
        auto* faded = new QGraphicsOpacityEffect(line);
        // The effect multiplies the opacity the texts already have, hence the division: if primary
        // were 0.8 and secondary 0.4, the factor would be 0.5.
        faded->setOpacity(Theme::secondary().resolved(false).opacity / Theme::primary().resolved(false).opacity);
        line->setGraphicsEffect(faded);
        section->addRow(line);
        return;
    }
    auto* section = addSection(std::nullopt, norvale::tr("Drag to reorder.", "Settings › Pins: under the list of pins"));
    // Both numbers refer to the order before the move. Dragging the first row to just below the
    // second passes from 0 and to 2.
    auto* list = new PinList(
        pins.size(),
        [this](std::size_t from, std::size_t to) { services.pins.move(std::set<std::size_t>{from}, to); }, nullptr);
    list->setObjectName(QStringLiteral("pinList"));
    auto* rows = new QVBoxLayout(list);
    // Half the padding above, no spacing and the fixed row height together place the rows where
    // the drag arithmetic looks for them.
    rows->setContentsMargins(0, listPadding / 2, 0, listPadding / 2);
    rows->setSpacing(0);
    for (std::size_t position = 0; position < pins.size(); ++position) {
        const Pin& pin = pins[position];
        // Only window pins are dimmed. Without a pinAwake callback, a window pin counts as not
        // awake.
        const bool dimmed = pin.isWindow() && !(services.pinAwake && services.pinAwake(pin));
        auto* row = new QWidget(list);
        row->setObjectName(QString::fromStdString("pin:" + pin.id.text()));
        row->setFixedHeight(rowHeight);
        // If this were on, the row's children would lose the mouse too, and the remove button
        // could not be clicked.
        row->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* key = new TextLabel(QString::fromStdString(slotKey(position)), row, Font::style(TextStyle::body),
                                  Theme::secondary());
        // The fixed width keeps the icons aligned in rows past the last slot, whose key is empty.
        key->setFixedWidth(28);
        layout->addWidget(key);
        QWidget* icon = nullptr;
        // A known browser gets its own icon. Otherwise a window pin tries its process first and
        // then its app, and a row for which nothing is found simply has no icon.
        if (const auto kind = services.browsers.registry.kind(pin.browser)) {
            icon = new BrowserIcon(*kind, 18, row);
        } else if (pin.isWindow()) {
            auto image = AppIcons::icon(pin.window->pid);
            if (!image) image = AppIcons::icon(std::optional(pin.browser));
            if (image) icon = new AppIconView(*image, 18, row);
        }
        if (icon) {
            icon->setObjectName(QStringLiteral("icon"));
            auto* effect = new QGraphicsOpacityEffect(icon);
            effect->setOpacity(dimmed ? 0.45 : 1);
            icon->setGraphicsEffect(effect);
            layout->addWidget(icon);
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const std::string title = pin.isWindow() && services.pinTitle ? services.pinTitle(pin) : pin.title;
        auto* titleLabel = new TextLabel(QString::fromStdString(title), row, Font::style(TextStyle::body),
                                         dimmed ? Theme::secondary() : Theme::primary());
        titleLabel->setObjectName(QStringLiteral("title"));
        texts->addWidget(titleLabel);
        auto* detailLabel = new TextLabel(QString::fromStdString(detail(pin)), row, Font::style(TextStyle::caption),
                                          Theme::secondary());
        detailLabel->setObjectName(QStringLiteral("detail"));
        texts->addWidget(detailLabel);
        layout->addLayout(texts);
        layout->addStretch(1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setAutoRaise(true);
        remove->setFont(SystemSymbols::font(16));
        remove->setText(SystemSymbols::text("minus.circle"));
        const QString removeLabel = QString::fromStdString(norvale::tr("Remove pin", "Settings › Pins: the button that unpins"));
        remove->setToolTip(removeLabel);
        remove->setAccessibleName(removeLabel);
        // The click comes long after this loop, so the handler keeps its own copy of the pin
        // instead of a reference or a position that a reorder would make stale.
        const Pin removed = pin;
        connect(remove, &QToolButton::clicked, this, [this, removed] { services.pins.remove(removed); });
        layout->addWidget(remove);
        rows->addWidget(row);
    }
    // addRow sets its own margins on the list, so the margins below must be set after it. Left in
    // place, its 8 pixels at the top would push the rows away from where the drag arithmetic
    // expects them.
    section->addRow(list);
    // The list keeps its own height: only the row's side padding applies.
    list->setContentsMargins(SettingsFormSection::rowHorizontalPadding, 0, SettingsFormSection::rowHorizontalPadding, 0);
}

}  // namespace norvale
