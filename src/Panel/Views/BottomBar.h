#pragma once

// The 36-point strip along the panel's bottom edge: on the left one line of status (the first browser
// that failed to be read, else the panel's count), cut with an ellipsis when long; on the right the
// hints for Return, for Command-Return when the selected row has a next account, and for the actions
// menu, which always keep their full width. While the "Open in" list is open only the Return hint shows.

#include "Model/TabStore.h"
#include "Panel/PanelModel.h"
#include "Runtime/Observed.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace norvale {

class BarHint;

class BottomBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;

    BottomBar(std::shared_ptr<PanelModel> model, TabStore& store, QWidget* parent = nullptr);

    // The whole status text, before it is cut to the bar's width.
    const QString& status() const { return statusText; }
    QLabel* statusLine() const { return statusLabel; }
    const std::vector<BarHint*>& hints() const { return shown; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void cutStatus();

    std::shared_ptr<PanelModel> model;
    TabStore& store;
    QHBoxLayout* line = nullptr;
    QLabel* statusLabel = nullptr;
    QWidget* hintRow = nullptr;
    QString statusText;
    std::vector<BarHint*> shown;
    Tracking watching;
};

}  // namespace norvale
