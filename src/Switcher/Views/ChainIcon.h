#pragma once

// One stop of the chain indicator: the icon of the window's app filling the view. An app window shows its
// running app's icon, else the installed app's with its bundle identifier; a browser window its browser's.
// With no icon, or for a row that is no window, the view stays clear and keeps its place.

#include "Panel/PanelModel.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace norvale {

class ChainIcon : public QWidget {
    Q_OBJECT
public:
    // Where a row's icon comes from. Pictures drawn without a desktop bring their own.
    using Lookup = std::function<std::optional<QImage>(const PanelModel::Item&)>;

    explicit ChainIcon(PanelModel::Item item, QWidget* parent = nullptr, Lookup lookup = &appIcon);

    const PanelModel::Item& item() const { return row; }
    // What it draws; none for the clear view.
    std::optional<QImage> image() const { return lookup(row); }

    // The icon of the row's app, from the running and the installed apps.
    static std::optional<QImage> appIcon(const PanelModel::Item& item);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelModel::Item row;
    Lookup lookup;
};

}  // namespace norvale
