/*
 * Finds and paints the picture of one chain stop: the view asks its lookup at each paint, and the
 * default lookup turns to the running app, the installed app or the browser, depending on the kind
 * of row.
 */
#include "Switcher/Views/ChainIcon.h"

#include "Browsers/BrowserIcons.h"
#include "Model/AppIcons.h"
#include "Model/AppWindow.h"
#include "Tab/BrowserWindow.h"
#include "ViewKit/BrowserIcon.h"

#include <QPainter>

#include <utility>

namespace norvale {

ChainIcon::ChainIcon(PanelModel::Item item, QWidget* parent, Lookup lookup)
    : QWidget(parent), row(std::move(item)), lookup(std::move(lookup)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

std::optional<QImage> ChainIcon::appIcon(const PanelModel::Item& item) {
    std::optional<Image> icon = item.visit(
        [](const AppWindow& app) {
            if (auto found = AppIcons::icon(app.pid)) return found;
            return AppIcons::icon(app.bundleID);
        },
        [](const BrowserWindow& window) { return BrowserIcons::shared().icon(window.browser); },
        [](const WindowlessRow auto&) { return std::optional<Image>(); });
    if (!icon) return std::nullopt;
    return BrowserIcon::qimage(*icon);
}

void ChainIcon::paintEvent(QPaintEvent*) {
    // Asking again at each paint keeps no picture here, so an icon that was missing can appear at
    // the next repaint.
    auto picture = image();
    if (!picture) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Resizable: the picture fills the view whatever its own size.
    painter.drawImage(QRectF(rect()), *picture);
}

}  // namespace norvale
