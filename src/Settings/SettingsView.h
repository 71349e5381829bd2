#pragma once

// The whole content of the settings window: a sidebar of the sections (or, while the search holds text,
// the settings it finds) and the page of the section on screen, with back and forward over the
// sections shown and the search in the bar above the page. Each page is made anew whenever its section
// comes on screen, so it starts again from the stores and the defaults.

#include "Runtime/NotificationCenter.h"
#include "Runtime/Observed.h"
#include "Settings/SettingsHistory.h"
#include "Settings/SettingsSearch.h"
#include "Settings/SettingsSection.h"
#include "Settings/SettingsServices.h"

#include <QWidget>

#include <string>

class QAbstractButton;
class QVBoxLayout;

namespace norvale {

class CompactSearch;
class OverlayScrollers;
class SidebarRow;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    using Section = SettingsSection;

    static constexpr int width = 940;
    static constexpr int minimumHeight = 640;
    static constexpr int sidebarWidth = 210;
    static constexpr int pageMaximumWidth = 720;
    static constexpr int toolbarHeight = 52;

    SettingsView(Section section, SettingsServices services, QWidget* parent = nullptr);

    Section section() const { return state.section(); }
    const std::vector<Section>& history() const { return state.history(); }
    std::size_t place() const { return state.place(); }
    const std::string& query() const { return queryField.peek(); }
    void setQuery(std::string query) { queryField.set(std::move(query)); }

    // Makes a section current and records it; the section on screen changes nothing.
    void show(Section section);
    using QWidget::show;
    // -1 back, +1 forward; nothing past either end.
    void go(int step);

    // The settings the search finds, with the installed browsers, the pins and the permission's name.
    std::vector<SettingsSearch::Entry> found() const;

    QWidget* page() const { return currentPage; }
    QAbstractButton* backButton() const { return back; }
    QAbstractButton* forwardButton() const { return forward; }
    CompactSearch* search() const { return compactSearch; }
    // The rows the sidebar shows now: the sections, or the search results.
    QList<SidebarRow*> sidebarRows() const;
    // The line shown when the search finds nothing, when it shows.
    QString noResultsText() const;

    // Makes the page of a section.
    static QWidget* makePage(Section section, const SettingsServices& services);

private:
    void sectionChanged();
    void rebuildSidebar();
    void watchQuery();

    SettingsServices services;
    SettingsHistory state;
    Observed<std::string> queryField{std::string()};
    bool showingResults = false;

    QWidget* sidebarList = nullptr;
    QVBoxLayout* sidebarListLayout = nullptr;
    QWidget* detail = nullptr;
    QVBoxLayout* detailLayout = nullptr;
    QWidget* currentPage = nullptr;
    QAbstractButton* back = nullptr;
    QAbstractButton* forward = nullptr;
    CompactSearch* compactSearch = nullptr;
    OverlayScrollers* scrollers = nullptr;
    Tracking queryWatch;
    NotificationCenter::Subscription showSubscription;
};

}  // namespace norvale
