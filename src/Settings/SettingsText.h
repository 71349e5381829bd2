#pragma once

// Text on a settings page that wraps onto as many lines as its width needs, in a font and a colour that
// follows the window's appearance.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QLabel>

#include <string>

namespace norvale {

class SettingsText : public QLabel {
    Q_OBJECT
public:
    SettingsText(const std::string& text, Font font, Color colour, QWidget* parent = nullptr);

    const Color& colour() const { return textColour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color textColour;
};

}  // namespace norvale
