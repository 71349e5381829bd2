#include "ViewKit/HotkeyRecorder.h"

#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAnimation.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Platform/Screens.h"
#include "Runtime/Localized.h"
#include "System/SystemShortcuts.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/HotkeyParts.h"
#include "ViewKit/Theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace norvale {

namespace {

Font labelFont() { return Font::system(12, FontWeight::medium); }
Font capFont() { return Font::system(11.5, FontWeight::medium); }

double textWidth(const Font& font, const std::string& text) {
    return QFontMetricsF(font.qfont()).horizontalAdvance(QString::fromStdString(text));
}

double capWidth(const std::string& part) {
    return std::max<double>(HotkeyRecorder::capMinimumSide, textWidth(capFont(), part) + 2 * HotkeyRecorder::capPadding);
}

// The cross beside a set shortcut. It keeps its place when hidden, so nothing moves as it fades.
class CrossButton : public QAbstractButton {
public:
    explicit CrossButton(HotkeyRecorder& recorder) : QAbstractButton(&recorder), recorder(recorder) {
        setFixedSize(HotkeyRecorder::crossSide, HotkeyRecorder::crossSide);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QString::fromStdString(norvale::tr("Remove", "Tooltip of the cross beside a shortcut: clears it")));
        setAccessibleName(QString::fromStdString(norvale::tr("Remove the shortcut", "VoiceOver: the cross beside a shortcut")));
    }

protected:
    bool hitButton(const QPoint& position) const override {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        return circle.contains(position);
    }

    void paintEvent(QPaintEvent*) override {
        // Visible only with a shortcut set and not recording, as far as the pointer has come in.
        const double visibility = recorder.hotkey() && !recorder.isRecording() ? recorder.hoverLevel() : 0;
        if (visibility <= 0) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(visibility);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.fillPath(circle, Theme::primary().opacity(0.08).in(this));
        painter.setPen(Theme::secondary().in(this));
        painter.setFont(SystemSymbols::font(9));
        painter.drawText(rect(), Qt::AlignCenter, SystemSymbols::text("xmark"));
    }

private:
    HotkeyRecorder& recorder;
};

// The button that starts and cancels recording, showing the state or the keystroke's caps.
class MainButton : public QAbstractButton {
public:
    explicit MainButton(HotkeyRecorder& recorder) : QAbstractButton(&recorder), recorder(recorder) {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        if (auto text = recorder.label()) {
            double width = textWidth(labelFont(), *text) + 2 * HotkeyRecorder::textPadding;
            if (recorder.isRecording()) width = std::max<double>(width, HotkeyRecorder::recordingMinimumWidth);
            return {int(std::ceil(width)), HotkeyRecorder::minimumHeight};
        }
        const std::vector<std::string> parts = hotkeyParts(*recorder.hotkey());
        double width = HotkeyRecorder::capSpacing * double(parts.size() - 1);
        for (const auto& part : parts) width += capWidth(part);
        return {int(std::ceil(width)), HotkeyRecorder::minimumHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint& position) const override {
        return ContinuousShape::roundedRect(QRectF(rect()), HotkeyRecorder::buttonRadius).contains(position);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF bounds(rect());
        const double hover = recorder.hoverLevel();

        if (recorder.isRecording()) {
            QPen dashed(Theme::brand().in(this), 1);
            dashed.setDashPattern({4, 3});
            painter.setPen(dashed);
            painter.drawPath(ContinuousShape::strokeBorder(bounds, HotkeyRecorder::buttonRadius, 1));
            painter.setPen((recorder.isTakenByMac() ? Theme::warning() : Theme::secondary()).in(this));
            painter.setFont(labelFont().qfont());
            painter.drawText(bounds, Qt::AlignCenter, QString::fromStdString(*recorder.label()));
            return;
        }

        if (!recorder.hotkey()) {
            painter.fillPath(ContinuousShape::roundedRect(bounds, HotkeyRecorder::buttonRadius),
                             Theme::primary().opacity(0.08 * hover).in(this));
            painter.setPen((recorder.isHovered() ? Theme::primary() : Theme::secondary()).in(this));
            painter.setFont(labelFont().qfont());
            painter.drawText(bounds, Qt::AlignCenter, QString::fromStdString(*recorder.label()));
            return;
        }

        painter.setFont(capFont().qfont());
        const double top = (bounds.height() - HotkeyRecorder::capMinimumSide) / 2;
        double left = 0;
        for (const auto& part : hotkeyParts(*recorder.hotkey())) {
            const QRectF cap(left, top, capWidth(part), HotkeyRecorder::capMinimumSide);
            painter.fillPath(ContinuousShape::roundedRect(cap, HotkeyRecorder::capRadius),
                             Theme::primary().opacity(0.08 + 0.04 * hover).in(this));
            painter.setPen(QPen(Theme::primary().opacity(0.12).in(this), 1));
            painter.drawPath(ContinuousShape::strokeBorder(cap, HotkeyRecorder::capRadius, 1));
            painter.setPen(Theme::primary().in(this));
            painter.drawText(cap, Qt::AlignCenter, QString::fromStdString(part));
            left = cap.right() + HotkeyRecorder::capSpacing;
        }
    }

private:
    HotkeyRecorder& recorder;
};

}  // namespace

HotkeyRecorder::HotkeyRecorder(std::optional<Hotkey> hotkey, OnChange onChange, HotkeyCenter& center, QWidget* parent)
    : QWidget(parent), shown(hotkey), onChange(std::move(onChange)), center(center) {
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cross = new CrossButton(*this);
    main = new MainButton(*this);
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    stack->addWidget(cross, 0, Qt::AlignVCenter);
    stack->addWidget(main, 0, Qt::AlignVCenter);

    connect(main, &QAbstractButton::clicked, this, [this] { recording ? stop() : start(); });
    connect(cross, &QAbstractButton::clicked, this, [this] {
        if (this->onChange) this->onChange(std::nullopt);
    });
    refresh();
}

HotkeyRecorder::~HotkeyRecorder() { stopListening(); }

void HotkeyRecorder::setHotkey(std::optional<Hotkey> hotkey) {
    shown = hotkey;
    refresh();
}

std::optional<std::string> HotkeyRecorder::label() const {
    if (recording) {
        if (takenByMac)
            return norvale::tr("macOS uses that one", "The shortcut button when a shortcut macOS keeps was pressed");
        return norvale::tr("Press a shortcut…", "The shortcut button while it waits for a key");
    }
    if (!shown) return norvale::tr("Add shortcut", "The shortcut button when no shortcut is set");
    return std::nullopt;
}

std::string HotkeyRecorder::accessibilityLabel() const {
    if (!shown) return norvale::tr("Add a shortcut", "VoiceOver: the shortcut button with no shortcut set");
    return norvale::tr("Shortcut: ", "VoiceOver: the shortcut button with its keys") + shown->display();
}

HotkeyRecorder::KeyOutcome HotkeyRecorder::outcome(const Event& event, const std::set<Hotkey>& takenByMac) {
    if (event.keyCode == deleteKey || event.keyCode == forwardDeleteKey) return {KeyAction::clear};
    if (event.keyCode == escapeKey) return {KeyAction::cancel};
    std::optional<Hotkey> hotkey = Hotkey::from(event);
    if (!hotkey) return {KeyAction::ignore};
    if (takenByMac.contains(*hotkey)) return {KeyAction::refuse};
    return {KeyAction::record, hotkey};
}

void HotkeyRecorder::start() {
    recording = true;
    takenByMac = false;
    suspension = center.suspend();
    monitor = platform::events().addLocalMonitor(eventMask(EventType::keyDown), [this](const Event& event) {
        keyDown(event);
        // Nothing typed while the recorder waits reaches a window or another control.
        return std::optional<Event>();
    });
    // Keys go elsewhere once the program is no longer in front: waiting on would keep the shortcuts off.
    resignActive = platform::application().observeDidResignActive([this] { stop(); });
    refresh();
}

void HotkeyRecorder::stopListening() {
    monitor.cancel();
    resignActive.cancel();
    // Gives back this recorder's hold only: another recorder that waits keeps the shortcuts quiet.
    suspension.release();
}

void HotkeyRecorder::stop() {
    stopListening();
    recording = false;
    takenByMac = false;
    refresh();
}

void HotkeyRecorder::keyDown(const Event& event) {
    const KeyOutcome result = outcome(event, SystemShortcuts::taken());
    QPointer<HotkeyRecorder> alive(this);
    switch (result.action) {
    case KeyAction::clear:
        if (onChange) onChange(std::nullopt);
        break;
    case KeyAction::cancel: break;
    case KeyAction::ignore: return;
    case KeyAction::refuse:
        takenByMac = true;
        refresh();
        return;
    case KeyAction::record:
        if (onChange) onChange(result.hotkey);
        break;
    }
    // The owner may have taken the recorder down in `onChange`; its destructor stopped it then.
    if (alive) stop();
}

void HotkeyRecorder::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void HotkeyRecorder::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

bool HotkeyRecorder::event(QEvent* event) {
    // Its window is no longer key: the keystrokes meant for the recorder go to another window now.
    if (event->type() == QEvent::WindowDeactivate && recording) stop();
    return QWidget::event(event);
}

void HotkeyRecorder::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Leaving the screen, the window closing with it included.
    if (recording) stop();
}

void HotkeyRecorder::setHovered(bool on) {
    if (hovered == on) return;
    hovered = on;
    if (hoverAnimation) hoverAnimation->stop();
    const double target = on ? 1 : 0;
    if (platform::screens().reduceMotion()) {
        hoverProgress = target;
        refresh();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(hoverProgress);
    animation->setEndValue(target);
    animation->setDuration(int(hoverSeconds * 1000));
    animation->setEasingCurve(QtAnimation::easing(TimingCurve::easeOut));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress = value.toDouble();
        cross->update();
        main->update();
    });
    hoverAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    refresh();
}

void HotkeyRecorder::refresh() {
    if (!main) return;
    main->setAccessibleName(QString::fromStdString(accessibilityLabel()));
    cross->setEnabled(crossShown());
    main->updateGeometry();
    main->adjustSize();
    updateGeometry();
    adjustSize();
    cross->update();
    main->update();
}

}  // namespace norvale
