/*
 * Draws one list row as a line of child widgets inside the highlight, and throws that line away
 * and builds it again whenever the row value, or something read while drawing it, changes. The
 * constructor and set store the value and call build, which empties the line with clear and
 * refills it inside a track callback. A change reported by that tracking posts another build to
 * the main loop. The favicon is asked for at most once per build, when the row is visible. Child
 * widget pointers hold only until the next build, which deletes what they point to.
 */
#include "Panel/Views/RowView.h"

#include "Panel/Views/LitText.h"
#include "Panel/Views/PanelColours.h"
#include "Panel/Views/RowHighlight.h"
#include "Panel/Views/RowIconView.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/BrowserLabel.h"
#include "ViewKit/KeyCaps.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>
#include <QPointer>

namespace norvale {

namespace {

const Color full = PanelColours::full();
const Color secondary = PanelColours::secondary();
const Color litDetail = PanelColours::caption();

}  // namespace

RowView::RowView(Row row, Measure* measure, QWidget* parent) : QWidget(parent), current(std::move(row)), measure(measure) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    background = new RowHighlight(kHeight, kRadius, this);
    // The member is looked up at the moment of the click, so the owner may assign onClick after
    // construction, as SwitcherView does.
    background->onClick = [this] {
        if (onClick) onClick();
    };
    stack->addWidget(background);
    build();
}

bool RowView::set(Row row) {
    // SwitcherView calls this for each nearby row on every scroll step, so leaving early on an
    // equal value is what keeps scrolling from rebuilding widgets.
    if (row == current) return false;
    current = std::move(row);
    build();
    return true;
}

void RowView::clear() {
    // The badge sits beside the icon, outside the line.
    if (icon && icon->badge()) delete icon->badge();
    QLayoutItem* item;
    auto* line = background->content();
    // takeAt gives up the layout item but leaves its widget a child of the highlight, so both are
    // deleted. Spacers have no widget, and deleting null does nothing.
    while ((item = line->takeAt(0))) {
        delete item->widget();
        delete item;
    }
    icon = nullptr;
    titleText = detailText = nullptr;
    pin = keys = label = account = nullptr;
}

void RowView::build() {
    if (measure) measure->countRow();
    clear();
    background->setSelected(current.isSelected);
    background->setMenuTarget(current.isMenuTarget);
    auto* line = background->content();
    // Elements stand 10 points apart; the gap before the markers is at least 12.
    line->setSpacing(0);
    bool first = true;
    // Puts the gap before an element rather than after it, so the line never ends in a stray gap.
    // A saved tab starts with 26 points of indent, then 10, the icon, 10 and the title.
    auto add = [&](QWidget* element) {
        if (!first) line->addSpacing(kSpacing);
        first = false;
        line->addWidget(element);
    };
    using Kind = PanelModel::Item::Kind;
    const auto kind = current.item.kind();
    const auto tab = current.item.tab();

    // The icon and the pin markers read the favicon cell and the pin store; either changing redraws the
    // row even when no new row value comes.
    watching = track(
        [&] {
            const bool asleep = current.isAsleep();
            if (kind == Kind::savedTab) {
                auto* indent = new QWidget(background);
                indent->setFixedSize(26, 26);
                add(indent);
            }
            RowIcon choice = current.icon(tab);
            if (asleep) choice.opacity *= 0.45;
            icon = new RowIconView(choice, background);
            add(icon);

            auto hits = current.hits;
            titleText = new LitText(current.model->title(current.item), hits ? hits->title : HitPositions{},
                                    asleep ? full.opacity(0.5) : full, asleep ? full.opacity(0.5) : full,
                                    FontWeight::semibold, Font::style(TextStyle::body), background);
            // The title gives way first when the line is short, and never grows past its text.
            titleText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            add(titleText);
            detailText = new LitText(current.detail(), hits ? hits->host : HitPositions{}, secondary, litDetail,
                                     FontWeight::medium, Font::style(TextStyle::body), background);
            // With its full text width as a minimum the detail cannot shrink, so a shortage of
            // room falls on the title.
            detailText->setMinimumWidth(detailText->sizeHint().width());
            add(detailText);
            line->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
            // The stretch already separates the markers, so the first of them must not add another
            // 10 points to it.
            first = true;

            if (current.isPinned()) {
                auto* marker = new TextLabel(SystemSymbols::text("pin.fill"), background, Font::style(TextStyle::caption2),
                                             secondary);
                marker->setFont(SystemSymbols::font(Font::pointSize(TextStyle::caption2)));
                pin = marker;
                add(marker);
            }
            if (auto slot = current.slot()) {
                keys = new KeyCaps({QStringLiteral("⌥"), QString::number(*slot)}, false, false, background);
                add(keys);
            }
            if (kind != Kind::window) {
                if (auto name = current.labelName(); name && current.browser()) {
                    label = new BrowserLabel(*current.browser(), *name, background);
                    add(label);
                }
            }
            if (tab && tab->googleAccount && !tab->googleAccount->label().empty()) {
                account = new TextLabel(TextLabel::shown(tab->googleAccount->label()), background,
                                        Font::style(TextStyle::callout), secondary);
                add(account);
            }
        },
        [self = QPointer<RowView>(this)] {
            // Posted instead of run in place because build replaces the tracking whose callback is
            // still running. The guarded pointer is null if the row is deleted before the posted
            // call comes.
            MainLoop::current().post([self] {
                if (self) self->build();
            });
        });
    if (icon->badge()) icon->badge()->show();
    // The badge is placed from the icon's position, which is right only once the line has been
    // laid out.
    line->activate();
    icon->placeBadge();
    // The new value may name another tab, so the request is open again. A row already on screen
    // gets no new show event, so the handler is called by hand; it ignores its argument.
    asked = false;
    if (isVisible()) showEvent(nullptr);
}

void RowView::showEvent(QShowEvent*) {
    if (asked || !current.favicons) return;
    asked = true;
    // The favicon is asked for once the row is on screen, with the network allowed.
    if (auto tab = current.item.tab()) current.favicons->load(*tab, true);
    else if (auto placeholder = current.standIn()) current.favicons->load(*placeholder, true);
}

void RowView::resizeEvent(QResizeEvent*) {
    if (icon) {
        background->content()->activate();
        icon->placeBadge();
    }
}

}  // namespace norvale
