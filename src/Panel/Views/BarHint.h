#pragma once

// One clickable hint of the panel's bottom bar: its label, then its keys as small filled caps, padded 6
// points at the sides and 4 above and below on a rounded rectangle of radius 6, drawn pressed while its
// action is in effect and tinted while the pointer is over it (easing over 0.12 s, at once under reduce
// motion). The whole padded rectangle takes the click.

#include "Panel/Views/HoverArea.h"

#include <functional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace norvale {

class TextLabel;

class BarHint : public HoverArea {
    Q_OBJECT
public:
    BarHint(std::string label, std::vector<std::string> keys, bool isOn, std::function<void()> action,
            QWidget* parent = nullptr);

    const std::string& label() const { return text; }
    const std::vector<std::string>& keys() const { return keyTexts; }
    bool isOn() const { return on; }
    // The fill drawn now, in the hint's appearance.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;

private:
    std::string text;
    std::vector<std::string> keyTexts;
    bool on = false;
    double hoverLevel = 0;
    QVariantAnimation* easing = nullptr;
};

}  // namespace norvale
