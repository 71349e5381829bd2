#pragma once

// The switcher panel's content: a search line on top and, under it, the grid of window cards, or a line
// saying nothing matches the search. It decides nothing: the cards, the picked one, the scroll offset,
// the zoom and the search field's focus all come from the switcher's model, the pictures from the
// picture cache. Back it sends a click on a card (`onChoose`, with the card's index) and the typed text,
// which the search field writes into the model's query. Main thread only.

#include "Switcher/Views/SwitcherLook.h"
#include "Switcher/Views/SwitcherTween.h"
#include "Switcher/WindowPictures.h"
#include "Switcher/WindowSwitcherModel.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace norvale {

class SwitcherCard;
class TextLabel;

class WindowSwitcherView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSearchLine = 56;
    static constexpr double kSideInset = 18;
    static constexpr double kCornerRadius = 26;
    static constexpr double kScroll = 0.18;
    static constexpr double kDimming = 0.2;

    WindowSwitcherView(WindowSwitcherModel& model, WindowPictures& pictures, SwitcherLook look,
                       std::function<void(int)> onChoose, QWidget* parent = nullptr);

    // The line shown when no card is left; the query stands in it only as an argument.
    static std::string noMatch(const std::string& query);

    const std::vector<SwitcherCard*>& cardViews() const { return cards; }
    QLineEdit* searchField() const { return field; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Overlay;

    void watch();
    void refresh();
    void rebuildCards();
    void placeGrid();
    void styleField();
    bool reduceMotion() const;

    WindowSwitcherModel& model;
    WindowPictures& pictures;
    SwitcherLook look;
    std::function<void(int)> onChoose;

    QLineEdit* field = nullptr;
    QWidget* content = nullptr;
    QWidget* grid = nullptr;
    TextLabel* noMatchLine = nullptr;
    Overlay* overlay = nullptr;
    std::vector<SwitcherCard*> cards;
    int columnsShown = 0;
    int focusSeen = 0;
    std::optional<bool> fieldStyled;
    bool refreshQueued = false;
    SwitcherTween offset{this, 0};
    Tracking watching;
};

}  // namespace norvale
