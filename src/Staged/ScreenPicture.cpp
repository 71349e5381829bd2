#include "Staged/ScreenPicture.h"

#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtWindowOrder.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace norvale {

std::expected<void, std::string> ScreenPicture::write(const std::filesystem::path& file) {
    // The desktop is the program's screens, the simulated Mac's, whatever size Qt's own screen has.
    const double height = QtCoordinates::primaryHeight();
    QRect area;
    for (const Screen& screen : QtCoordinates::screens())
        area = area.united(QtCoordinates::toQt(screen.frame, height).toRect());
    if (area.isEmpty()) area = QRect(0, 0, 800, 600);

    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x3a, 0x4a, 0x5c));
    QPainter painter(&picture);
    // Back to front as the windows stand, each where the program placed it and cut to its shape.
    for (QWidget* window : QtWindowOrder::shared().backToFront()) {
        painter.save();
        painter.translate(window->geometry().topLeft() - area.topLeft());
        if (!window->mask().isEmpty()) painter.setClipRegion(window->mask());
        painter.setOpacity(window->windowOpacity());
        painter.drawPixmap(0, 0, window->grab());
        painter.restore();
    }
    painter.end();
    if (!picture.save(QString::fromStdString(file.string()), "PNG")) return std::unexpected("could not write " + file.string());
    return {};
}

}  // namespace norvale
