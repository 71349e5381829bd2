#include "Platform/Qt/QtWindow.h"

#include "Platform/Defaults.h"
#include "Platform/Platform.h"
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtKeyWindow.h"
#include "Platform/Qt/QtWindowOrder.h"

#include <QShortcut>
#include <QWindow>

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace norvale {

QtWindow::QtWindow(const std::string& title, Size contentSize, Size minimumSize, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(QString::fromStdString(title));
    setMinimumSize(int(std::ceil(minimumSize.width)), int(std::ceil(minimumSize.height)));
    resize(int(std::ceil(contentSize.width)), int(std::ceil(contentSize.height)));
    // A menu-bar program: closing any of its windows leaves it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Command-W closes the key window, as the system's Close line does (Qt's Control is the Command key).
    auto* closing = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closing, &QShortcut::activated, this, &QWidget::close);
}

void QtWindow::setContentView(QWidget* view) {
    content = view;
    if (!view) return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

Rect QtWindow::frame() const { return QtCoordinates::fromQt(QRectF(geometry()), QtCoordinates::primaryHeight()); }

void QtWindow::setFrame(const Rect& frame) {
    setGeometry(QtCoordinates::toQt(frame, QtCoordinates::primaryHeight()).toRect());
    // A hidden window hears of its move only when shown; the new frame is kept now.
    if (content) content->setGeometry(rect());
    saveFrame();
}

void QtWindow::center() {
    const auto screen = QtCoordinates::mainScreen();
    if (!screen) return;
    setFrame(QtCoordinates::centred(frame().size, *screen));
}

void QtWindow::makeKeyAndOrderFront() {
    show();
    raise();
    QtWindowOrder::shared().front(this, 0);
    QtKeyWindow::make(*this);
}

std::string QtWindow::frameText(const Rect& frame) {
    return fmt::format("{} {} {} {}", std::lround(frame.origin.x), std::lround(frame.origin.y),
                       std::lround(frame.size.width), std::lround(frame.size.height));
}

std::optional<Rect> QtWindow::parseFrameText(std::string_view text) {
    double numbers[4];
    const char* position = text.data();
    const char* end = text.data() + text.size();
    for (double& number : numbers) {
        while (position < end && *position == ' ') ++position;
        const auto [next, error] = std::from_chars(position, end, number);
        if (error != std::errc() || !std::isfinite(number) || std::abs(number) > QWIDGETSIZE_MAX) return std::nullopt;
        position = next;
    }
    while (position < end && *position == ' ') ++position;
    if (position != end || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return Rect{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}};
}

void QtWindow::setFrameAutosaveName(std::string name, const Restore& restore) {
    autosaveName = std::move(name);
    if (autosaveName.empty()) return;
    const auto saved = platform::defaults().standard().text(defaultsKey(autosaveName));
    const auto parsed = saved ? parseFrameText(*saved) : std::nullopt;
    const auto frame = parsed && restore ? restore(*parsed) : std::nullopt;
    // A saved frame below the minimum size is grown to it by the window itself. One the owner declines is
    // replaced by the frame the window has, so it is not offered again.
    if (frame) setFrame(*frame);
    saveFrame();
}

void QtWindow::saveFrame() const {
    if (autosaveName.empty()) return;
    platform::defaults().standard().set(defaultsKey(autosaveName), frameText(frame()));
}

void QtWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    saveFrame();
}

void QtWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content) content->setGeometry(rect());
    saveFrame();
}

}  // namespace norvale
