#pragma once

// The icon of a switcher card's window, fitted into the frame it is given: the app's icon for another
// app's window (a faint rounded square when it has none), the browser's icon for a browser window
// (clear when it has none), and nothing for any other row.

#include "Panel/PanelModel.h"
#include "Switcher/Views/SwitcherLook.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace norvale {

class SwitcherIcon : public QWidget {
    Q_OBJECT
public:
    SwitcherIcon(PanelModel::Item item, const SwitcherLook& look, double size, QWidget* parent = nullptr);

    // What it draws in the frame.
    enum class Shows { icon, placeholder, nothing };
    Shows shows() const;

    // Draws the icon of `item` into `frame`: the view's drawing, for views that paint it themselves.
    static void draw(QPainter& painter, const QRectF& frame, const PanelModel::Item& item, const SwitcherLook& look,
                     bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelModel::Item item;
    const SwitcherLook& look;
};

}  // namespace norvale
