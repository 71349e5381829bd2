#include "Staged/ScreenPicture.h"

#include "Platform/Platform.h"
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Screens.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace norvale {

std::expected<void, std::string> ScreenPicture::write(const std::filesystem::path& file) {
    // The windows stand in the simulated screens' coordinates, whatever size Qt's own screen has.
    QRect area;
    const auto screens = platform::screens().screens();
    if (auto main = platform::screens().mainScreen(); main && !screens.empty()) {
        area = QtCoordinates::toQt(main->frame, screens.front().frame.size.height).toRect();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->geometry();
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->isVisible()) area = area.united(window->geometry());
    if (area.isEmpty()) area = QRect(0, 0, 800, 600);

    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x3a, 0x4a, 0x5c));
    QPainter painter(&picture);
    for (QWidget* window : windows) {
        if (!window->isVisible()) continue;
        painter.setOpacity(window->windowOpacity());
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    }
    painter.end();
    if (!picture.save(QString::fromStdString(file.string()), "PNG")) return std::unexpected("could not write " + file.string());
    return {};
}

}  // namespace norvale
