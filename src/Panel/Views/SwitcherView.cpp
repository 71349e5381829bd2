/*
 * Draws the search panel's contents and keeps them in step with the model: the field, the chips,
 * then either the destination list or the sectioned rows. refresh reads the model inside track,
 * and a change to what it read posts another refresh. For sections it calls showContent, which
 * works out places, selection and anchor before layoutRows makes views for what stands near the
 * visible region. Scrolling and viewport resizes run layoutRows again over the same stored spans.
 * Typing goes the other way, from the field into the model.
 */
#include "Panel/Views/SwitcherView.h"

#include "Panel/EmptyState.h"
#include "Panel/PanelMetrics.h"
#include "Panel/Views/AccountChips.h"
#include "Panel/Views/BottomBar.h"
#include "Panel/Views/DestinationList.h"
#include "Panel/Views/EdgeDissolve.h"
#include "Panel/Views/PanelColours.h"
#include "Panel/Views/RowView.h"
#include "Panel/Views/SectionHeader.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/ThinScroller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>

namespace norvale {

namespace {

const Color full = PanelColours::full();
const Color caption = PanelColours::caption();
const Color secondary = PanelColours::secondary();

constexpr double kRowHeight = 44;
constexpr int kListSide = 10;
// Row views are made for rows within this many viewports above and below what shows.
constexpr double kLazyMargin = 1;

}  // namespace

// Each header takes 20 + 2 points plus the space above it, 4 for the first and 12 for later ones,
// and 8 points close the list. Two sections with five rows give 220 + 44 + 12 + 4 + 8 = 288, the
// same as 26 + 34 + 220 + 8. This must match the places showContent gives the spans.
double SwitcherView::contentHeight(std::int64_t headers, std::int64_t rows) {
    if (headers <= 0) return double(rows) * kRowHeight + 8;
    return double(rows) * kRowHeight + double(headers) * 22 + double(headers - 1) * 12 + 4 + 8;
}

// Half a point of slack keeps rounding from showing a fade at either end, and the 8 points closing
// the list do not count as hidden content. With 288 points of content in a viewport of 200, the
// bottom fade goes once the list is scrolled by 79.5.
ListFades SwitcherView::fades(double content, double viewport, double scrolled) {
    return {.top = scrolled > 0.5, .bottom = content - 8 - 0.5 > viewport + scrolled};
}

// Gives the smallest scroll that brings the row fully into view, or nothing when it is already
// there. A row from 290 to 334 in a viewport of 200 scrolled to 100 gives 134.
std::optional<double> SwitcherView::follow(double rowTop, double rowBottom, bool isFirstRow, double scrolled,
                                           double viewport) {
    // The first row scrolls to the very top when its bottom fits the viewport, so the header above
    // it shows as well, even if the row itself was already visible.
    if (isFirstRow) return std::max(0.0, rowBottom - viewport);
    if (rowTop < scrolled) return rowTop;
    if (rowBottom > scrolled + viewport) return rowBottom - viewport;
    return std::nullopt;
}

SwitcherView::SwitcherView(Parts given, QWidget* parent) : QWidget(parent), parts(std::move(given)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* searchRow = new QWidget(this);
    searchRow->setFixedHeight(kSearchRowHeight);
    auto* searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(18, 0, 18, 0);
    searchLine->setSpacing(12);
    icon = new TextLabel(SystemSymbols::text("magnifyingglass"), searchRow, Font::system(18, FontWeight::light), caption);
    icon->setFont(SystemSymbols::font(18));
    icon->setFixedWidth(26);
    icon->setAlignment(Qt::AlignCenter);
    searchLine->addWidget(icon, 0, Qt::AlignVCenter);
    searchField = new QLineEdit(searchRow);
    searchField->setFrame(false);
    searchField->setFont(Font::system(20).qfont());
    searchField->setAttribute(Qt::WA_MacShowFocusRect, false);
    searchField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    searchLine->addWidget(searchField, 1, Qt::AlignVCenter);
    // textEdited reports only what the user types, not the setText in refresh, so writing the
    // model's text into the field does not come back as an edit.
    connect(searchField, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (fieldIsRename) parts.model->setRenameText(text.toStdString());
        else parts.model->setQuery(text.toStdString());
    });
    stack->addWidget(searchRow);

    chipStrip = new AccountChips(parts.model, parts.openPermissions, this);
    stack->addWidget(chipStrip);

    contentArea = new QWidget(this);
    auto* contentStack = new QVBoxLayout(contentArea);
    contentStack->setContentsMargins(0, 0, 0, 0);
    contentStack->setSpacing(0);

    scroller = new QScrollArea(contentArea);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content's size is set by hand in showContent and eventFilter, because its height covers
    // all the rows and not just those that have views.
    scroller->setWidgetResizable(false);
    // The list is drawn on the panel's own ground: no part of it paints a ground of its own (a scroll area
    // gives its content one when it takes it).
    scroller->viewport()->setAutoFillBackground(false);
    listContent = new QWidget;
    scroller->setWidget(listContent);
    listContent->setAutoFillBackground(false);
    ThinScroller({10, 0, 20, 4}).make(listContent);
    mask = new EdgeDissolve(scroller->viewport());
    connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolledTo(); });
    // Resizes of the viewport reach eventFilter, which gives the rows their width.
    scroller->viewport()->installEventFilter(this);
    contentStack->addWidget(scroller, 1);

    emptyBand = new QWidget(contentArea);
    emptyBand->setFixedHeight(kEmptyBand);
    auto* emptyLine = new QHBoxLayout(emptyBand);
    emptyLine->setContentsMargins(18, 0, 18, 0);
    emptyText = new TextLabel(QString(), emptyBand, Font::style(TextStyle::body), secondary);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLine->addWidget(emptyText, 0, Qt::AlignCenter);
    auto* busy = new QProgressBar(emptyBand);
    // An empty range makes the bar a busy indicator without a value.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(16, 16);
    emptySpinner = busy;
    emptyLine->addWidget(busy, 0, Qt::AlignCenter);
    contentStack->addWidget(emptyBand);
    contentStack->addStretch(0);

    bottomBar = new BottomBar(parts.model, parts.store, contentArea);
    contentStack->addWidget(bottomBar);
    stack->addWidget(contentArea, 1);

    // Comes last because refresh uses every widget made above.
    refresh();
}

SwitcherView::~SwitcherView() = default;

double SwitcherView::scrolled() const { return scroller->verticalScrollBar()->value(); }

// The row borrows pointers to the model and to the stores in parts, so those must outlive it.
// Selection is matched by id, so an item listed in two sections is highlighted in both. selectedID
// must be up to date before this is called, which showContent sees to.
Row SwitcherView::rowFor(const PanelModel::Item& item) const {
    auto tab = item.tab();
    const auto& duplicates = parts.store.duplicateIDs();
    return Row{.model = parts.model.get(),
               .item = item,
               .isSelected = selectedID && item.id() == *selectedID,
               .isMenuTarget = parts.model->menuItem() && item.id() == *parts.model->menuItem(),
               .isDuplicate = tab && duplicates.contains(tab->id()),
               .hits = parts.model->hits(item),
               .favicons = &parts.favicons,
               .pins = &parts.pins,
               .installed = &parts.installed};
}

void SwitcherView::refresh() {
    auto& model = *parts.model;
    watching = track(
        [&] {
            // The field: the rename field while a name is edited, else the query field.
            const bool renaming = model.isRenaming();
            // The textEdited handler reads this flag to decide whether typing changes the name or
            // the query, so it has to follow the text shown in the field.
            fieldIsRename = renaming;
            icon->setText(SystemSymbols::text(renaming ? "pencil" : "magnifyingglass"));
            searchField->setPlaceholderText(QString::fromStdString(
                renaming ? norvale::tr("Name this window", "Placeholder of the field that renames a saved window")
                         : norvale::tr("Search tabs", "Placeholder of the search field")));
            colourField();
            const QString text = QString::fromStdString(renaming ? model.renameText() : model.query());
            // Setting equal text would still move the cursor to the end and drop the selection,
            // which would disturb typing in the middle of a word.
            if (searchField->text() != text) searchField->setText(text);

            // Focus: on every reset, and whenever a rename starts or ends.
            std::optional<std::string> renamed =
                model.renaming() ? std::optional(model.renaming()->id.text()) : std::nullopt;
            // On the first run no earlier token or rename is known, so the focus is not taken
            // here; showEvent does that when the view appears.
            const auto token = model.focusToken();
            if ((focusToken && *focusToken != token) || (renameKnown && renamed != renameID))
                searchField->setFocus(Qt::OtherFocusReason);
            // A rename starts with the saved name selected, as the platform's fields take the focus, so
            // that typing replaces it.
            if (renamed && renamed != renameID) searchField->selectAll();
            focusToken = token;
            renameID = renamed;
            renameKnown = true;

            chipsShown = model.showsChips();
            chipStrip->setVisible(chipsShown);

            const auto& destinations = model.destinations();
            const auto& sections = model.sections();
            double height = 0;
            if (destinations) {
                height = PanelMetrics::destinationsHeight(std::int64_t(destinations->size()), chipsShown);
                // The destination list is made again only when the destinations differ from those
                // it was built for; otherwise the same widget stays across refreshes. Deleting a
                // null one does nothing.
                if (!destinationView || destinationsShown != destinations) {
                    delete destinationView;
                    destinationView = new DestinationList(parts.model, *destinations, contentArea);
                    // Goes in ahead of the hidden scroller and takes the stretch, so it stands
                    // where the rows would.
                    static_cast<QVBoxLayout*>(contentArea->layout())->insertWidget(0, destinationView, 1);
                    destinationsShown = destinations;
                }
                scroller->hide();
                emptyBand->hide();
                destinationView->show();
            } else {
                delete destinationView;
                destinationView = nullptr;
                // Forgotten together with the view, so the next destinations are compared with
                // nothing old.
                destinationsShown.reset();
                std::int64_t rowCount = 0;
                for (const auto& section : sections) rowCount += std::int64_t(section.items.size());
                height = PanelMetrics::height(std::int64_t(sections.size()), rowCount, chipsShown);
                showContent(sections, chipsShown);
            }
            // The panel is resized only when the height it needs changes.
            if (!fitted || *fitted != height) {
                // Kept even when there is no fit callback, and set before the call, so later
                // refreshes compare against the height last asked for. showEvent passes the same
                // value on again.
                fitted = height;
                if (parts.fit) parts.fit(height, model.query().empty());
            }
        },
        [self = QPointer<SwitcherView>(this)] {
            // Posted so that refresh does not replace the tracking from inside its own callback.
            // The guarded pointer covers a view deleted before the call runs.
            MainLoop::current().post([self] {
                if (self) self->refresh();
            });
        });
}

void SwitcherView::showEmpty() {
    scroller->hide();
    // The state depends on whether a source is running, on the query, and on whether a refresh has
    // ever finished. Its reading kind shows the spinner in place of the text.
    auto state = EmptyState::of(!parts.store.runningSources().empty(), parts.model->query(),
                                parts.store.lastRefresh().has_value());
    emptyText->setText(QString::fromStdString(state.text));
    emptyText->setVisible(state.kind != EmptyState::Kind::reading);
    emptySpinner->setVisible(state.kind == EmptyState::Kind::reading);
    emptyBand->show();
}

// The order matters: spans first, then the selected id and its anchor, then the content's size,
// the row views, and the scroll position last. layoutRows reads the spans, and rowFor reads the
// selected id.
void SwitcherView::showContent(const std::vector<PanelModel::Section>& sections, bool withChips) {
    auto& model = *parts.model;
    // Where each section stands; the rows' places follow from it, so nothing here walks the rows.
    std::vector<Span> spans;
    std::int64_t rowCount = 0;
    double y = 0;
    for (const auto& section : sections) {
        // Sections are told apart by id here, in the header map and in the row keys, so each needs
        // an id of its own.
        const bool first = section.id == sections.front().id;
        const double headerHeight = first ? SectionHeader::kFirstHeight : SectionHeader::kLaterHeight;
        // With three rows in the first section, its rows start at 26 and end at 158; the second
        // section starts there, and its rows at 192.
        spans.push_back({.section = section, .top = y, .rowsTop = y + headerHeight, .isFirst = first});
        y += headerHeight + double(section.items.size()) * kRowHeight;
        rowCount += std::int64_t(section.items.size());
    }
    listHeight = contentHeight(std::int64_t(sections.size()), rowCount);
    viewportHeight = PanelMetrics::viewport(std::int64_t(sections.size()), rowCount, withChips);

    // The selected id, and the anchor: the first section that holds it.
    const auto selection = model.selection();
    selectedID.reset();
    firstRowID.reset();
    std::optional<std::size_t> selectedSpan;
    std::int64_t before = 0;
    for (std::size_t index = 0; index < spans.size(); ++index) {
        const auto& items = spans[index].section.items;
        if (!firstRowID && !items.empty()) firstRowID = items.front().id();
        // The selection counts items across all sections. With sections of 3 and 4 items,
        // selection 5 is the third item of the second section, since 5 - 3 = 2. A selection
        // outside every section leaves the id unset, so no row is highlighted and there is no
        // anchor.
        if (!selectedID && selection >= before && selection < before + std::int64_t(items.size())) {
            selectedID = items[std::size_t(selection - before)].id();
            selectedSpan = index;
        }
        before += std::int64_t(items.size());
    }
    std::optional<std::string> newAnchor;
    // Only the sections up to the selected row's own can hold its id first.
    for (std::size_t index = 0; selectedSpan && index <= *selectedSpan && !newAnchor; ++index) {
        const auto& section = spans[index].section;
        // The same item can stand in an earlier section than the selected one. The anchor is then
        // that earlier row, and it is the one scrolled to.
        auto found = std::find_if(section.items.begin(), section.items.end(),
                                  [&](const PanelModel::Item& item) { return item.id() == *selectedID; });
        if (found != section.items.end()) {
            newAnchor = section.id + "|" + *selectedID;
            spanOfAnchor = index;
            anchorRow = std::size_t(found - section.items.begin());
        }
    }
    shownSpans = std::move(spans);

    if (sections.empty()) {
        showEmpty();
    } else {
        emptyBand->hide();
        scroller->show();
    }
    // Sized before the scroll position is set below, because the scroll bar's range follows from
    // the content's height. Rounding up keeps the last fraction of a point within reach.
    listContent->setFixedSize(std::max(0, scroller->viewport()->width()), int(std::ceil(listHeight)));
    layoutRows();

    // Following the selection: only when the anchor changes, never when the list first shows.
    const bool changed = anchorKnown && newAnchor != anchor;
    anchor = newAnchor;
    anchorKnown = true;
    if (changed && anchor) {
        // The anchor's place is worked out from its span, since a row far from the visible region
        // has no view to ask.
        const double top = shownSpans[spanOfAnchor].rowsTop + double(anchorRow) * kRowHeight;
        auto target = follow(top, top + kRowHeight, selectedID == firstRowID, scrolled(), scroller->viewport()->height());
        if (target) scroller->verticalScrollBar()->setValue(int(std::lround(*target)));
    }
    // Called even though setValue may already have led here: the bar reports only a changed value,
    // while new content can change the fades and rows without any scrolling.
    scrolledTo();
}

void SwitcherView::layoutRows() {
    const double top = scrolled();
    // Before the panel is first laid out the viewport has no height yet; the one it will have counts.
    const double visible = std::max(double(scroller->viewport()->height()), viewportHeight);
    // With 200 points visible and the list scrolled to 400, the region kept runs from 200 to 600.
    const double from = top - kLazyMargin * visible;
    const double to = top + visible * (1 + kLazyMargin);
    const int width = std::max(0, listContent->width() - 2 * kListSide);
    // Views are kept for what stands near the visible region; the others go.
    std::set<std::string> near;
    for (const Span& span : shownSpans) {
        const auto& items = span.section.items;
        const double bottom = span.rowsTop + double(items.size()) * kRowHeight;
        // A section wholly outside the region is passed over without looking at its items.
        if (bottom < from || span.top > to) continue;
        if (span.rowsTop >= from && span.top <= to) {
            near.insert(span.section.id);
            // Indexing the map adds an empty entry for a new id, which is filled straight away.
            // The same is done for the rows below.
            auto& header = headers[span.section.id];
            if (!header) {
                header = new SectionHeader(span.section.title, span.isFirst, listContent);
                header->show();
            }
            header->setGeometry(QRect(kListSide, int(span.top), width, int(span.rowsTop - span.top)));
        }
        // With rows starting at 26 and a region from 200 to 600, the first row is floor(174 / 44)
        // = 3, which spans 158 to 202. The last is floor(574 / 44) = 13, so the end is 14. The
        // lower clamp matters when the region starts above the rows, where the quotient is
        // negative.
        const auto firstRow = std::size_t(std::max(0.0, std::floor((from - span.rowsTop) / kRowHeight)));
        // A region ending within the header, above the rows, gives no rows; converting the
        // negative quotient to an unsigned index would not.
        const auto lastRow = to < span.rowsTop ? std::size_t(0)
                                               : std::min(items.size(), std::size_t(std::floor((to - span.rowsTop) / kRowHeight)) + 1);
        for (std::size_t row = firstRow; row < lastRow; ++row) {
            const auto& item = items[row];
            // The section id is part of the key because one item can have a row in several
            // sections.
            std::string key = span.section.id + "|" + item.id();
            const QRect frame(kListSide, int(span.rowsTop + double(row) * kRowHeight), width, int(kRowHeight));
            Row value = rowFor(item);
            auto& view = rows[key];
            if (!view) {
                view = new RowView(std::move(value), &parts.measure, listContent);
                // The view is looked up by key at the click, and its item is read then, because
                // set may have given the row a newer value since it was made.
                view->onClick = [this, key] {
                    if (auto found = rows.find(key); found != rows.end()) parts.model->confirm(found->second->row().item);
                };
                view->show();
            } else {
                view->set(std::move(value));
            }
            view->setGeometry(frame);
            // The key is moved only here, after the click handler has taken its own copy.
            near.insert(std::move(key));
        }
    }
    // What was not marked near in this pass is deleted along with its map entry, so the maps hold
    // live views only. erase returns the next position, which keeps the loop valid.
    for (auto it = rows.begin(); it != rows.end();) {
        if (near.contains(it->first)) ++it;
        else {
            delete it->second;
            it = rows.erase(it);
        }
    }
    for (auto it = headers.begin(); it != headers.end();) {
        if (near.contains(it->first)) ++it;
        else {
            delete it->second;
            it = headers.erase(it);
        }
    }
}

// Runs on each scroll bar change and at the end of showContent. It hands the same fades to the
// model and to the mask, then brings the row views up to the new position.
void SwitcherView::scrolledTo() {
    auto now = fades(listHeight, viewportHeight, scrolled());
    parts.model->listFades = now;
    mask->setFades(now);
    layoutRows();
}

void SwitcherView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Covers the first appearance, for which refresh leaves the focus alone.
    searchField->setFocus(Qt::OtherFocusReason);
    // The panel may not have been there to fit while the view was being made for it.
    if (!shownOnce && fitted && parts.fit) parts.fit(*fitted, parts.model->query().empty());
    shownOnce = true;
}

bool SwitcherView::eventFilter(QObject* watched, QEvent* event) {
    // The rows span the list's width, which is known only once the scroll area has laid itself out.
    if (watched == scroller->viewport() && event->type() == QEvent::Resize) {
        // The width has to be set before layoutRows, which takes the rows' width from the content.
        // The height is the one last worked out by showContent.
        listContent->setFixedSize(std::max(0, scroller->viewport()->width()), int(std::ceil(listHeight)));
        layoutRows();
    }
    return QWidget::eventFilter(watched, event);
}

void SwitcherView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The field's palette holds plain colours resolved for the current appearance, so they are
    // worked out again when that changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) colourField();
}

void SwitcherView::colourField() {
    QPalette palette = searchField->palette();
    palette.setColor(QPalette::Text, full.in(this));
    palette.setColor(QPalette::PlaceholderText, secondary.in(this));
    // Set only when it differs, because paintEvent calls this too, and setting a palette asks for
    // another repaint.
    if (palette != searchField->palette()) searchField->setPalette(palette);
}

void SwitcherView::paintEvent(QPaintEvent*) {
    // The appearance may have been given after the field was coloured.
    colourField();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(rect());
    painter.fillPath(ContinuousShape::roundedRect(whole, kCornerRadius), GlassView::tint().in(this));
    // A hairline one device pixel wide, inside the edge.
    const double hairline = 1 / std::max(1.0, devicePixelRatioF());
    // The line is half a point wide at a device pixel ratio of 2. A ratio below 1 is taken as 1,
    // so it is never wider than a point.
    painter.strokePath(ContinuousShape::strokeBorder(whole, kCornerRadius, hairline),
                       QPen(QColor(255, 255, 255, int(255 * 0.06)), hairline));
}

}  // namespace norvale
