#pragma once

// The "Open in" picker drawn in place of the result list: a first header "Open in", then one line per
// browser or profile the selected row's page can be opened in (its browser icon, its name, the browser's
// name in the secondary colour), the model's picker selection highlighted. A click opens the page of the
// row the picker was opened for there; when that row is gone it does nothing. With no destination it
// says so.

#include "Panel/PanelModel.h"
#include "Runtime/Observed.h"

#include <QScrollArea>

#include <memory>
#include <vector>

namespace norvale {

class EdgeDissolve;
class RowHighlight;
class TextLabel;

class DestinationList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;

    DestinationList(std::shared_ptr<PanelModel> model, std::vector<PanelModel::Destination> destinations,
                    QWidget* parent = nullptr);

    const std::vector<RowHighlight*>& lines() const { return rows; }
    // The line shown when there is no destination; none otherwise.
    TextLabel* emptyLine() const { return empty; }
    // Clicks the line at `index`, as the pointer would.
    void click(std::size_t index);

private:
    void select();

    std::shared_ptr<PanelModel> model;
    std::vector<PanelModel::Destination> destinations;
    std::vector<RowHighlight*> rows;
    TextLabel* empty = nullptr;
    Tracking watching;
};

}  // namespace norvale
