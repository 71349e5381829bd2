#pragma once

// A switch as the settings pages draw their on/off settings: a capsule track, brand-coloured when on,
// with a round knob. It reports only the user's changes; setting its state from code says nothing.

#include <QAbstractButton>

#include <functional>

namespace norvale {

class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 32;
    static constexpr int trackHeight = 18;

    SettingsSwitch(bool on, std::function<void(bool)> onChange, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(bool)> onChange;
};

}  // namespace norvale
