#pragma once

// A small browser icon with a name beside it, at its natural size: never stretched nor cut short.

#include "Tab/BrowserKind.h"
#include "ViewKit/Color.h"

#include <QWidget>

#include <string>

namespace norvale {

class BrowserIcon;
class TextLabel;

class BrowserLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 6;
    static constexpr double iconSize = 16;

    BrowserLabel(BrowserKind browser, std::string name, QWidget* parent = nullptr);

    // White at 60 % in the dark appearance, black at 60 % in the light.
    static Color nameColour() { return Color({0, 0, 0, 0.6}, {1, 1, 1, 0.6}); }

    BrowserIcon* icon() const { return browserIcon; }
    TextLabel* nameLabel() const { return label; }

private:
    BrowserIcon* browserIcon = nullptr;
    TextLabel* label = nullptr;
};

}  // namespace norvale
