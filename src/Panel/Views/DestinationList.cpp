/*
 * Lists the accounts a page can be opened in, with the lines made once in the constructor from the
 * destinations handed over. Afterwards only the selection is followed: select marks the matching
 * line and runs again on a later turn when the model's selection changes. A click goes the other
 * way, from the line's index to its destination, which the model opens together with the picker's
 * row. rows and destinations share their indexes, so they must keep the same length and order.
 */
#include "Panel/Views/DestinationList.h"

#include "Panel/Views/EdgeDissolve.h"
#include "Panel/Views/PanelColours.h"
#include "Panel/Views/RowHighlight.h"
#include "Panel/Views/SectionHeader.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/ThinScroller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace norvale {

namespace {

const Color full = PanelColours::full();
const Color secondary = PanelColours::secondary();

}  // namespace

DestinationList::DestinationList(std::shared_ptr<PanelModel> model, std::vector<PanelModel::Destination> destinations,
                                 QWidget* parent)
    : QScrollArea(parent), model(std::move(model)), destinations(std::move(destinations)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The list is drawn on the panel's own ground: no part of it paints a ground of its own (a scroll area
    // gives its content one when it takes it).
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(10, 0, 10, 8);
    stack->setSpacing(0);
    stack->setAlignment(Qt::AlignTop);
    stack->addWidget(new SectionHeader(norvale::tr("Open in", "Header of the list of accounts to open a page in"), true, content));
    // The member has to be named through this: the parameter of the same name was moved from in
    // the initialiser list and no longer holds the destinations.
    for (std::size_t index = 0; index < this->destinations.size(); ++index) {
        const auto& destination = this->destinations[index];
        auto* line = new RowHighlight(kRowHeight, 10, content);
        auto* items = line->content();
        items->setSpacing(10);
        if (destination.browser) items->addWidget(new BrowserIcon(*destination.browser, 26, line));
        items->addWidget(new TextLabel(TextLabel::shown(destination.name()), line, Font::style(TextStyle::body), full));
        if (destination.browser)
            items->addWidget(new TextLabel(QString::fromStdString(destination.browser->name), line,
                                           Font::style(TextStyle::body), secondary));
        // The stretching space takes up the spare width, which keeps the name and the browser
        // together at the left.
        items->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        line->onClick = [this, index] { click(index); };
        rows.push_back(line);
        stack->addWidget(line);
    }
    // Without destinations rows stays empty, so this label can be neither selected nor clicked.
    if (this->destinations.empty()) {
        empty = new TextLabel(QString::fromStdString(norvale::tr("No other account to open it in.", "The account list when it is empty")),
                              content, Font::style(TextStyle::body), secondary);
        empty->setContentsMargins(8, 0, 8, 0);
        empty->setFixedHeight(kRowHeight);
        empty->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        stack->addWidget(empty);
    }
    setWidget(content);
    content->setAutoFillBackground(false);
    ThinScroller({10, 0, 20, 4}).make(content);
    // Nothing dissolves here: the list keeps the result list's mask with both fades off.
    new EdgeDissolve(viewport());
    // Runs last because it marks the lines in rows, which must exist by now.
    select();
}

void DestinationList::select() {
    watching = track(
        [&] {
            const auto selection = model->destinationSelection();
            for (std::size_t index = 0; index < rows.size(); ++index) {
                // A selection outside the list, such as 3 with three rows, matches no index and
                // lights none.
                rows[index]->setSelected(std::int64_t(index) == selection);
                rows[index]->setMenuTarget(false);
            }
        },
        [self = QPointer<DestinationList>(this)] {
            // The later turn only sets the marks again; the lines themselves stay.
            MainLoop::current().post([self] {
                if (self) self->select();
            });
        });
}

void DestinationList::click(std::size_t index) {
    if (index >= destinations.size()) return;
    // The picker's own row, as Return takes it: a read that landed meanwhile may have moved the rows
    // under the selection.
    auto row = model->menuTarget();
    if (!row) return;
    model->open(*row, destinations[index]);
}

}  // namespace norvale
