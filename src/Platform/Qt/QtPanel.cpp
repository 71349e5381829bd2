#include "Platform/Qt/QtPanel.h"

#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtKeyWindow.h"
#include "Platform/Qt/QtWindowOrder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace norvale {

namespace {
Qt::WindowFlags panelFlags(const QtPanel::Options& options) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (options.level > 0) flags |= Qt::WindowStaysOnTopHint;
    if (!options.hasShadow) flags |= Qt::NoDropShadowWindowHint;
    if (options.ignoresMouseEvents) flags |= Qt::WindowTransparentForInput;
    if (!options.canBecomeKey) flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

bool isContextClick(const QMouseEvent& event) {
    return event.button() == Qt::RightButton ||
           (event.button() == Qt::LeftButton && event.modifiers().testFlag(Qt::ControlModifier));
}
}  // namespace

QtPanel::QtPanel(const Rect& contentRect, Options options, QWidget* parent)
    : QWidget(parent, panelFlags(options)), panelOptions(options) {
    if (options.clear) setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFrame(contentRect);
    // Clicks reach the window before any view in it: that is where a context click is taken first.
    winId();
    windowHandle()->installEventFilter(this);
}

QtPanel::~QtPanel() {
    if (parentPanel) parentPanel->removeChildWindow(this);
    for (QtPanel* child : children) child->parentPanel = nullptr;
}

void QtPanel::setContentView(QWidget* view) {
    content = view;
    if (!view) return;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

void QtPanel::resizeEvent(QResizeEvent*) {
    if (content) content->setGeometry(rect());
}

Rect QtPanel::frame() const { return QtCoordinates::fromQt(QRectF(geometry()), QtCoordinates::primaryHeight()); }

void QtPanel::setFrame(const Rect& frame) {
    setGeometry(QtCoordinates::toQt(frame, QtCoordinates::primaryHeight()).toRect());
    // A hidden panel hears of its new size only when shown; the content must fit it already.
    if (content) content->setGeometry(rect());
}

bool QtPanel::standsOnScreenBeneath(bool clear, std::string_view platform) { return clear && platform == "xcb"; }

void QtPanel::orderFront() {
    if (!isVisible() && standsOnScreenBeneath(panelOptions.clear, QGuiApplication::platformName().toStdString())) {
        QScreen* shown = QGuiApplication::screenAt(geometry().center());
        if (!shown) shown = QGuiApplication::primaryScreen();
        const QRect area = geometry().translated(-shown->geometry().topLeft());
        beneath = shown->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    }
    show();
    raise();
    QtWindowOrder::shared().front(this, panelOptions.level);
    for (QtPanel* child : children) child->orderFront();
}

void QtPanel::makeKeyAndOrderFront() {
    madeKey = true;
    orderFront();
    QtKeyWindow::make(*this);
}

void QtPanel::orderOut() {
    madeKey = false;
    for (QtPanel* child : children) child->orderOut();
    hide();
    beneath = QPixmap();
}

void QtPanel::paintEvent(QPaintEvent*) {
    if (!beneath.isNull()) QPainter(this).drawPixmap(rect(), beneath);
}

void QtPanel::addChildWindow(QtPanel* child) {
    if (!child || child == this || std::ranges::find(children, child) != children.end()) return;
    if (child->parentPanel) child->parentPanel->removeChildWindow(child);
    children.push_back(child);
    child->parentPanel = this;
    child->windowHandle()->setTransientParent(windowHandle());
    if (isVisible()) child->orderFront();
}

void QtPanel::removeChildWindow(QtPanel* child) {
    std::erase(children, child);
    if (child && child->parentPanel == this) {
        child->parentPanel = nullptr;
        if (QWindow* handle = child->windowHandle()) handle->setTransientParent(nullptr);
    }
}

bool QtPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle() || event->type() != QEvent::MouseButtonPress || !onContextClick) return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*event);
    if (!isContextClick(mouse)) return false;
    return onContextClick(mouse.position().toPoint());
}

void QtPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
    // A platform that activates every window it shows (Qt's offscreen one) gives the keyboard to a panel
    // that was only ordered front, as the zoom and the actions menu are: a Mac leaves it with the key
    // panel, so the key panel takes it back, unless another panel was made key or it was ordered out
    // meanwhile.
    if (auto* taker = dynamic_cast<QtPanel*>(QApplication::activeWindow()); madeKey && taker && !taker->madeKey) {
        QMetaObject::invokeMethod(
            this,
            [this, shown = QPointer<QtPanel>(taker)] {
                if (madeKey && shown && QApplication::activeWindow() == shown.data()) QtKeyWindow::make(*this);
            },
            Qt::QueuedConnection);
        return;
    }
    if (onResignKey) onResignKey();
}

void QtPanel::mousePressEvent(QMouseEvent* event) {
    // Only clicks no view took reach the panel itself: those land on its background.
    if (panelOptions.movableByWindowBackground && event->button() == Qt::LeftButton) {
        if (QWindow* handle = windowHandle()) handle->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace norvale
