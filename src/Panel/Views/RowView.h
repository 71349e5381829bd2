#pragma once

// One result row of the panel drawn from its `Row`: the icon, the lit title (which gives way when the
// line runs short), the lit detail, then the pin marker, the pin's Option key, the browser label and the
// Google account, on the row highlight. Given a new row value it rebuilds only when the value differs;
// the icon and the pin markers also follow the favicon cell and the pin store they read.

#include "Panel/Measure.h"
#include "Panel/Row.h"
#include "Runtime/Observed.h"

#include <QWidget>

namespace norvale {

class LitText;
class RowHighlight;
class RowIconView;

class RowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr double kRadius = 10;
    static constexpr int kSpacing = 10;

    RowView(Row row, Measure* measure, QWidget* parent = nullptr);

    // Takes the row's new value; rebuilds its content only when it differs. Whether it did.
    bool set(Row row);
    const Row& row() const { return current; }

    RowHighlight* highlight() const { return background; }
    RowIconView* iconView() const { return icon; }
    LitText* title() const { return titleText; }
    LitText* detail() const { return detailText; }
    // The markers on the right, in order, for tests and snapshots.
    QWidget* pinMarker() const { return pin; }
    QWidget* slotKeys() const { return keys; }
    QWidget* browserLabel() const { return label; }
    QWidget* accountText() const { return account; }

    std::function<void()> onClick;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void clear();

    Row current;
    Measure* measure = nullptr;
    Tracking watching;
    RowHighlight* background = nullptr;
    RowIconView* icon = nullptr;
    LitText* titleText = nullptr;
    LitText* detailText = nullptr;
    QWidget* pin = nullptr;
    QWidget* keys = nullptr;
    QWidget* label = nullptr;
    QWidget* account = nullptr;
    bool asked = false;  // the favicon was asked for since the row came on screen
};

}  // namespace norvale
