/*
 * Draws one symbol's glyph centred on two transparent pixmaps, 18 and 36 pixels square, and
 * gathers both in one icon; a glyph with no text gives no icon.
 */
#include "MenuBar/Host/MenuBarIcon.h"

#include "Platform/Qt/SystemSymbols.h"

#include <QPainter>
#include <QPixmap>

namespace norvale {

namespace {
constexpr int kPoints = 18;
}

std::optional<QIcon> MenuBarIcon::image() {
    const QString glyph = SystemSymbols::text("magnifyingglass");
    if (glyph.isEmpty()) return std::nullopt;
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(kPoints * scale, kPoints * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        QFont font = SystemSymbols::font(16);
        font.setPixelSize(16 * scale);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
        // Painting has to end before the icon takes its copy of the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace norvale
