/*
 * Flips rectangles and points between y-up and y-down coordinates, and answers which screens exist
 * and where a window belongs on them. The screen list comes from the installed platform if it has
 * a screens service, else from Qt's screens converted to the same terms. The front entry must be
 * the primary screen, because primaryHeight() and offscreenConfiguration() take the flip height
 * from it. Both directions of a conversion need the same height, or the result does not
 * round-trip.
 */
#include "Platform/Qt/QtCoordinates.h"

#include "Platform/Platform.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>

#include <algorithm>

namespace norvale::QtCoordinates {

QRectF toQt(const Rect& frame, double primaryHeight) {
    return {frame.origin.x, primaryHeight - frame.maxY(), frame.size.width, frame.size.height};
}

// The bottom edge becomes the origin: on a 900-point primary screen, a Qt frame at y 600 with
// height 200 gets y 100.
Rect fromQt(const QRectF& frame, double primaryHeight) {
    return {{frame.x(), primaryHeight - (frame.y() + frame.height())}, {frame.width(), frame.height()}};
}

// A point has no height: the flip is about the primary screen's height alone.
QPointF toQt(const Point& point, double primaryHeight) { return {point.x, primaryHeight - point.y}; }

Point fromQt(const QPointF& point, double primaryHeight) { return {point.x(), primaryHeight - point.y()}; }

namespace {

// Platform::current() aborts when no set is installed, so isInstalled() has to come first. The
// member is read directly because platform::screens() would abort on a null service instead of
// letting Qt's screens stand in.
bool platformScreens() { return Platform::isInstalled() && Platform::current().screens; }

std::vector<Screen> qtScreens() {
    std::vector<Screen> found;
    if (!qApp) return found;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return found;
    const double height = primary->geometry().height();
    QList<QScreen*> all = QGuiApplication::screens();
    // Brings the primary screen to the front and keeps the others in Qt's order.
    std::stable_partition(all.begin(), all.end(), [primary](const QScreen* screen) { return screen == primary; });
    for (const QScreen* screen : all)
        found.push_back({fromQt(QRectF(screen->geometry()), height), fromQt(QRectF(screen->availableGeometry()), height),
                         screen->devicePixelRatio()});
    return found;
}

double overlap(const Rect& a, const Rect& b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    // Both sides are tested before multiplying: frames apart in both directions give two negative
    // lengths, whose product would look like a real overlap. Frames that merely touch share 0.
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

std::vector<Screen> screens() {
    if (platformScreens()) return platform::screens().screens();
    return qtScreens();
}

std::optional<Screen> mainScreen() {
    if (platformScreens()) return platform::screens().mainScreen();
    auto all = qtScreens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

double primaryHeight() {
    const auto all = screens();
    return all.empty() ? 0 : all.front().frame.size.height;
}

std::optional<Screen> screen(const Rect& frame, const std::vector<Screen>& screens, const std::optional<Screen>& main) {
    const Screen* best = nullptr;
    double most = 0;
    for (const Screen& candidate : screens) {
        const double shared = overlap(frame, candidate.frame);
        // Strictly greater, so on a tie the earlier screen wins, and a frame that overlaps none
        // leaves best null and falls to main.
        if (shared > most) {
            most = shared;
            best = &candidate;
        }
    }
    if (best) return *best;
    return main;
}

// With a visible frame 800 high from y 0 and a window 400 high, the bottom lands at 300, leaving
// 100 above. A window larger than the visible frame gets a negative remainder and sticks out on
// both sides.
Rect centred(Size size, const Screen& screen) {
    const Rect& visible = screen.visibleFrame;
    // The room left over is shared one to three: a quarter above the window, three quarters below it.
    return {{visible.minX() + (visible.size.width - size.width) / 2,
             visible.minY() + (visible.size.height - size.height) * 3 / 4},
            size};
}

std::string offscreenConfiguration(const std::vector<Screen>& screens) {
    QJsonArray list;
    const double height = screens.empty() ? 0 : screens.front().frame.size.height;
    for (std::size_t index = 0; index < screens.size(); ++index) {
        // A screen stacked above the primary gets a negative y: with a primary height of 900, a
        // frame whose top is at 1500 is written at -600.
        const QRect geometry = toQt(screens[index].frame, height).toRect();
        list.append(QJsonObject{
            {"name", QStringLiteral("Screen %1").arg(index + 1)},
            {"x", geometry.x()},
            {"y", geometry.y()},
            {"width", geometry.width()},
            {"height", geometry.height()},
        });
    }
    const QJsonObject configuration{{"windowFrameMargins", false}, {"screens", list}};
    return QJsonDocument(configuration).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace norvale::QtCoordinates
