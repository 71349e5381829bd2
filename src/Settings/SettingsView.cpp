/*
 * Lays out the settings window as a sidebar beside a detail column and keeps both in step with the
 * section in state and the text in queryField. show and go call sectionChanged when state reports
 * a change; it puts in a new page at once and queues the sidebar's rows for the next turn. A
 * change to the query queues the same rebuild, which fills the sidebar with sections or with
 * search results. Pages and rows are made anew each time, so a pointer to one must not be kept
 * across a change.
 */
#include "Settings/SettingsView.h"

#include "Model/PinStore.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "Switcher/WindowPictures.h"
#include "ViewKit/CompactSearch.h"
#include "ViewKit/OverlayScrollers.h"
#include "Settings/AboutSettings.h"
#include "Settings/BrowserSettings.h"
#include "Settings/BundleVersion.h"
#include "Settings/GeneralSettings.h"
#include "Settings/PermissionSettings.h"
#include "Settings/PinSettings.h"
#include "Settings/ProgramIcon.h"
#include "Settings/SettingsOpener.h"
#include "Settings/SettingsText.h"
#include "Settings/ShortcutSettings.h"
#include "ViewKit/SidebarRow.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace norvale {

namespace {

// A title-bar button that shows one system symbol; greyed while disabled.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(std::string symbol, const std::string& label, QWidget* parent)
        : QAbstractButton(parent), symbol(std::move(symbol)) {
        // The label isn't drawn; it is the tooltip and the name that assistive tools read, as the
        // symbol alone carries no words.
        setToolTip(QString::fromStdString(label));
        setAccessibleName(QString::fromStdString(label));
        setFixedSize(28, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Color colour = isEnabled() ? Theme::primary() : Theme::tertiary();
        if (isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::primary().opacity(0.1).in(this));
            painter.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        painter.setFont(SystemSymbols::font(15));
        painter.setPen(colour.in(this));
        // The symbol is drawn as text, so it needs the symbol font set above and takes its colour
        // from the pen.
        painter.drawText(rect(), Qt::AlignCenter, SystemSymbols::text(symbol));
    }

private:
    std::string symbol;
};

// The window's ground behind both columns, with the sidebar a shade apart.
class SettingsGround : public QWidget {
public:
    explicit SettingsGround(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The order matters: the sidebar's shade and its edge are partly transparent and tint the
        // ground painted first. The edge is the last pixel column inside the sidebar's width.
        painter.fillRect(rect(), Theme::windowGround().in(this));
        const Color sidebar({0, 0, 0, 0.035}, {0, 0, 0, 0.18});
        painter.fillRect(QRect(0, 0, SettingsView::sidebarWidth, height()), sidebar.in(this));
        const Color edge({0, 0, 0, 0.1}, {0, 0, 0, 0.5});
        painter.fillRect(QRect(SettingsView::sidebarWidth - 1, 0, 1, height()), edge.in(this));
    }
};

}  // namespace

SettingsView::SettingsView(Section section, SettingsServices services, QWidget* parent)
    : QWidget(parent), services(std::move(services)), state(section) {
    setFixedWidth(width);
    setMinimumHeight(minimumHeight);
    auto* ground = new SettingsGround(this);
    auto* columns = new QHBoxLayout(ground);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ground);

    // The sidebar column.
    auto* sidebar = new QWidget(ground);
    sidebar->setFixedWidth(sidebarWidth);
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(2);
    auto* header = new QWidget(sidebar);
    auto* headerLayout = new QHBoxLayout(header);
    // The top margin comes to toolbarHeight less 22, so the header moves down when the toolbar
    // grows.
    headerLayout->setContentsMargins(14, 6 + toolbarHeight - 28, 14, 14);
    headerLayout->setSpacing(8);
    headerLayout->addWidget(ProgramIcon::make(22, header));
    headerLayout->addWidget(
        new TextLabel(QStringLiteral("Norvale"), header, Font::system(15, FontWeight::semibold)));
    headerLayout->addStretch(1);
    sidebarLayout->addWidget(header);
    sidebarList = new QWidget(sidebar);
    sidebarListLayout = new QVBoxLayout(sidebarList);
    sidebarListLayout->setContentsMargins(0, 0, 0, 0);
    sidebarListLayout->setSpacing(2);
    // The list takes the spare height, which holds the version at the bottom.
    sidebarLayout->addWidget(sidebarList, 1);
    auto* version = new TextLabel(QString::fromStdString("Norvale " + BundleVersion::version()), sidebar,
                                  Font::style(TextStyle::caption), Theme::tertiary());
    version->setContentsMargins(18, 0, 18, 14);
    sidebarLayout->addWidget(version);
    columns->addWidget(sidebar);

    // The detail column: the bar with back, forward and the search, then the page.
    detail = new QWidget(ground);
    detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    auto* toolbar = new QWidget(detail);
    toolbar->setFixedHeight(toolbarHeight);
    auto* toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(12, 12, 14, 12);
    toolbarLayout->setSpacing(4);
    // norvale::tr is spelled out because inside this class a plain tr would find QObject's own.
    back = new SymbolButton("chevron.left", norvale::tr("Back", "The Back button in the Settings title bar"), toolbar);
    forward = new SymbolButton("chevron.right", norvale::tr("Forward", "The Forward button in the Settings title bar"),
                               toolbar);
    connect(back, &QAbstractButton::clicked, this, [this] { go(-1); });
    connect(forward, &QAbstractButton::clicked, this, [this] { go(+1); });
    toolbarLayout->addWidget(back);
    toolbarLayout->addWidget(forward);
    toolbarLayout->addStretch(1);
    // The search gets the same queryField that watchQuery follows, so no signal has to join the
    // two.
    compactSearch = new CompactSearch(queryField, toolbar);
    toolbarLayout->addWidget(compactSearch);
    detailLayout->addWidget(toolbar);
    columns->addWidget(detail, 1);

    scrollers = new OverlayScrollers(this);

    showSubscription = NotificationCenter::shared().observe(SettingsOpener::showSettingsSection,
                                                            [this](const Notification& notification) {
        // The pointer form of any_cast gives null for an object of another type where the other
        // form would throw, so such a notification is ignored.
        if (const auto* shown = std::any_cast<Section>(&notification.object)) show(*shown);
    });

    // Comes after the columns, buttons and scrollers, as sectionChanged uses them all. It only
    // queues the sidebar's rows; the direct call after it fills them before the constructor
    // returns.
    sectionChanged();
    rebuildSidebar();
    watchQuery();
}

void SettingsView::show(Section section) {
    if (state.show(section)) sectionChanged();
}

// step is -1 for Back and +1 for Forward. When state.go gives false, the page stays as it is.
void SettingsView::go(int step) {
    if (state.go(step)) sectionChanged();
}

void SettingsView::sectionChanged() {
    // Null only on the constructor's call, before there is a first page.
    if (currentPage) {
        // Out of the column at once (its watches stop with it), destroyed once its own click is over.
        detailLayout->removeWidget(currentPage);
        // Leaving the layout doesn't hide a widget. hide() does, and it also brings the hideEvent
        // in which a page built on SettingsPage ends its permission watch.
        currentPage->hide();
        currentPage->deleteLater();
    }
    currentPage = makePage(section(), services);
    currentPage->setParent(detail);
    currentPage->setMaximumWidth(pageMaximumWidth);
    currentPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    detailLayout->addWidget(currentPage, 1);
    // setParent leaves a widget hidden, so the page has to be shown explicitly.
    currentPage->show();
    back->setEnabled(state.canGoBack());
    forward->setEnabled(state.canGoForward());
    // window() gives the view itself while it has no window around it, as can be the case during
    // construction; the title is then left alone.
    if (QWidget* host = window(); host && host != this) host->setWindowTitle(QString::fromStdString(section().title()));
    // The sidebar's selection follows; its rows are made again on the next turn, never under a click.
    QMetaObject::invokeMethod(this, [this] { rebuildSidebar(); }, Qt::QueuedConnection);
    scrollers->refresh();
}

std::vector<SettingsSearch::Entry> SettingsView::found() const {
    SettingsSearch::Live live;
    // The index keeps the order of these two loops, which therefore settles how browsers, and
    // pins, of equal rank are listed.
    for (const auto& installed : services.browsers.detection.installed()) live.browserNames.push_back(installed.name);
    for (const Pin& pin : services.pins.pins()) live.pinTitles.push_back(pin.title);
    live.screenRecordingName = WindowPictures::permissionName();
    return SettingsSearch::results(query(), SettingsSearch::entries(live));
}

// One round of watching: the first function reads the values to follow and drops them, since only
// the reads count. On a change the second starts a new round, so the set is chosen again: query
// and pins while something is typed, the query alone once it is empty.
void SettingsView::watchQuery() {
    queryWatch = track(
        [this] {
            (void)queryField.get();
            // The results follow the pins while they show.
            if (!queryField.peek().empty()) (void)services.pins.pins();
        },
        [this] {
            // Several changes in one turn queue several rebuilds; each reads the query as it is
            // when it runs, so the last one leaves the sidebar right.
            QMetaObject::invokeMethod(this, [this] { rebuildSidebar(); }, Qt::QueuedConnection);
            watchQuery();
        });
}

void SettingsView::rebuildSidebar() {
    // A layout item doesn't own its widget, so both are deleted; a stretch has no widget. The rows
    // go at once, not later, so code running inside a row's click must queue this method and not
    // call it directly.
    while (QLayoutItem* item = sidebarListLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) delete widget;
        delete item;
    }
    const bool results = !query().empty();
    // Done only on a change between sections and results, not for each letter typed.
    if (results != showingResults) scrollers->refresh();
    showingResults = results;
    if (!results) {
        for (const auto& group : Section::groups()) {
            if (group.label) {
                auto* label = new TextLabel(QString::fromStdString(*group.label), sidebarList,
                                            Font::system(11, FontWeight::medium), Theme::tertiary());
                label->setContentsMargins(18, 16, 18, 4);
                sidebarListLayout->addWidget(label);
            }
            // entry is captured by value, because the groups are temporary and gone when the row
            // is clicked. The click runs show, which queues the rebuild that moves the selection.
            for (const Section entry : group.sections)
                sidebarListLayout->addWidget(new SidebarRow(entry.title(), std::nullopt, std::string(entry.symbol()),
                                                            entry.tint(), entry == section(),
                                                            [this, entry] { show(entry); }, sidebarList));
        }
        // Takes up the height left over, so the rows stay together at the top.
        sidebarListLayout->addStretch(1);
        return;
    }
    const auto entries = found();
    if (entries.empty()) {
        // The format is a translated string known only at run time, hence fmt::runtime; its {}
        // takes the query.
        auto* none = new SettingsText(
            fmt::format(fmt::runtime(norvale::tr("No results for “{}”",
                                        "Settings sidebar while a search finds nothing; the words typed")),
                        query()),
            Font::style(TextStyle::callout), Theme::secondary(), sidebarList);
        // noResultsText finds the label by this name, so the two strings must stay equal.
        none->setObjectName(QStringLiteral("noResults"));
        none->setContentsMargins(18, 8, 18, 0);
        sidebarListLayout->addWidget(none);
        sidebarListLayout->addStretch(1);
        return;
    }
    auto* scroll = new QScrollArea(sidebarList);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hides the native bar only; a long list of results can still be scrolled.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    for (const auto& entry : entries) {
        const std::string sectionTitle = entry.section.title();
        // An entry titled like its section stands for the section itself: Pins passes no second
        // title and is selected while Pins is open. Open at Login passes General as its second
        // title and is never selected.
        const bool own = entry.title == sectionTitle;
        // Copied for the click handler, as entries ends with this method while the row lives on.
        const SettingsSection target = entry.section;
        listLayout->addWidget(new SidebarRow(entry.title, own ? std::nullopt : std::optional(sectionTitle),
                                             std::string(entry.section.symbol()), entry.section.tint(),
                                             own && entry.section == section(), [this, target] { show(target); },
                                             list));
    }
    listLayout->addStretch(1);
    scroll->setWidget(list);
    // The sidebar's shade shows through, in either appearance.
    scroll->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the list's autoFillBackground on.
    list->setAutoFillBackground(false);
    sidebarListLayout->addWidget(scroll, 1);
}

// Searches at every depth, as section rows are direct children of sidebarList but result rows lie
// inside the scroll area. After a change of section or query the old rows are returned until the
// queued rebuild has run.
QList<SidebarRow*> SettingsView::sidebarRows() const { return sidebarList->findChildren<SidebarRow*>(); }

QString SettingsView::noResultsText() const {
    const auto* none = sidebarList->findChild<SettingsText*>(QStringLiteral("noResults"));
    // Empty while sections or results are listed, since the label exists only after a search that
    // found nothing.
    return none ? none->text() : QString();
}

// The pages are made without passing a parent, so the caller has to take them over, as
// sectionChanged does with setParent.
QWidget* SettingsView::makePage(Section section, const SettingsServices& services) {
    switch (section.value) {
    case Section::Case::general: return new GeneralSettings(services);
    case Section::Case::browsers: return new BrowserSettings(services);
    case Section::Case::shortcuts: return new ShortcutSettings(services);
    case Section::Case::pins: return new PinSettings(services);
    case Section::Case::permissions: return new PermissionSettings(services);
    case Section::Case::about: return new AboutSettings(services);
    }
    // Reached only by a value outside the enum; the caller uses the result without a null check.
    return new GeneralSettings(services);
}

}  // namespace norvale
