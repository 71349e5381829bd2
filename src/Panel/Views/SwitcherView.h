#pragma once

// The whole content of the search panel, top to bottom: the search row (the query field, or the rename
// field while a saved window's name is edited), the account chips when the model shows them, and the
// content area: the "Open in" list, the result list, or an empty state, with the bottom bar along its
// bottom edge. It draws what the panel model holds and sends back the typed text, a click on a row and
// the list's edge fades.
//
// Around that it keeps the panel's height fitted to what it shows (animated only while the query is
// empty, so typing never waits on an animation), puts the focus into the field on every reset and
// rename, keeps the selected row in view, and dissolves the list's edges while there is more to scroll.
//
// The list makes row views only for the rows near what is visible, keyed by "section id|item id", and
// hands each one its new value on every change: a row whose value is equal is left alone, so a
// keystroke or a move of the selection redraws only the rows that changed.

#include "Browsers/Favicons.h"
#include "Model/InstalledApps.h"
#include "Model/PinStore.h"
#include "Model/TabStore.h"
#include "Panel/ListFades.h"
#include "Panel/Measure.h"
#include "Panel/PanelModel.h"
#include "Panel/Row.h"
#include "Runtime/Observed.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QScrollArea;
class QStackedLayout;

namespace norvale {

class AccountChips;
class BottomBar;
class DestinationList;
class EdgeDissolve;
class RowView;
class SectionHeader;
class TextLabel;

class SwitcherView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchRowHeight = 56;
    static constexpr double kCornerRadius = 26;
    static constexpr int kEmptyBand = 72;

    struct Parts {
        std::shared_ptr<PanelModel> model;
        TabStore& store;
        Favicons& favicons;
        PinStore& pins;
        InstalledApps& installed;
        Measure& measure;
        // Gives the panel a height, animated or not (the panel controller's `fit`).
        std::function<void(double height, bool animated)> fit;
        // Opens the settings on their Permissions section.
        std::function<void()> openPermissions;
    };

    explicit SwitcherView(Parts parts, QWidget* parent = nullptr);
    ~SwitcherView() override;

    // Where one section of the list stands: its header's top and its first row's, in points. Its rows
    // follow at 44 points each, so a row's place is known without walking the rows before it.
    struct Span {
        PanelModel::Section section;
        double top = 0;
        double rowsTop = 0;
        bool isFirst = false;  // the first section's header
    };

    // The height the list's content takes: rows of 44, headers of 22 with 4 points above the first and
    // 12 above the others, 8 points below the last row.
    static double contentHeight(std::int64_t headers, std::int64_t rows);
    // Which edges dissolve for a content height, a viewport and how far the list is scrolled.
    static ListFades fades(double content, double viewport, double scrolled);
    // Where the list scrolls to bring a row in view: to its bottom when it is the list's first row (so the
    // first header shows too), else by the least amount; none when it is in view already.
    static std::optional<double> follow(double rowTop, double rowBottom, bool isFirstRow, double scrolled,
                                        double viewport);

    QLineEdit* field() const { return searchField; }
    TextLabel* fieldIcon() const { return icon; }
    AccountChips* chips() const { return chipStrip; }
    BottomBar* bar() const { return bottomBar; }
    DestinationList* destinationList() const { return destinationView; }
    QScrollArea* list() const { return scroller; }
    EdgeDissolve* dissolve() const { return mask; }
    // The empty state's line (none while the spinner shows or there are sections) and the spinner.
    TextLabel* emptyLine() const { return emptyText; }
    QWidget* spinner() const { return emptySpinner; }
    const std::vector<Span>& spans() const { return shownSpans; }
    // The row views made so far, by key.
    const std::map<std::string, RowView*>& rowViews() const { return rows; }
    const std::map<std::string, SectionHeader*>& headerViews() const { return headers; }
    double scrolled() const;
    // The last height asked of the panel.
    std::optional<double> fittedHeight() const { return fitted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void showContent(const std::vector<PanelModel::Section>& sections, bool chipsShown);
    void showEmpty();
    void layoutRows();
    void scrolledTo();
    void colourField();
    Row rowFor(const PanelModel::Item& item) const;

    Parts parts;
    Tracking watching;
    QLineEdit* searchField = nullptr;
    TextLabel* icon = nullptr;
    AccountChips* chipStrip = nullptr;
    QWidget* contentArea = nullptr;
    DestinationList* destinationView = nullptr;
    QScrollArea* scroller = nullptr;
    QWidget* listContent = nullptr;
    EdgeDissolve* mask = nullptr;
    QWidget* emptyBand = nullptr;
    TextLabel* emptyText = nullptr;
    QWidget* emptySpinner = nullptr;
    BottomBar* bottomBar = nullptr;

    std::vector<Span> shownSpans;
    std::size_t spanOfAnchor = 0;
    std::size_t anchorRow = 0;
    std::map<std::string, RowView*> rows;
    std::map<std::string, SectionHeader*> headers;
    std::optional<std::string> selectedID;
    std::optional<std::string> firstRowID;
    std::optional<std::string> anchor;
    bool anchorKnown = false;
    double listHeight = 0;
    double viewportHeight = 0;
    std::optional<double> fitted;
    bool shownOnce = false;
    std::optional<std::int64_t> focusToken;
    std::optional<std::string> renameID;
    bool renameKnown = false;
    bool fieldIsRename = false;
    bool chipsShown = false;
    std::optional<std::vector<PanelModel::Destination>> destinationsShown;
};

}  // namespace norvale
