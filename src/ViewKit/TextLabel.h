#pragma once

// One line of text in a font and a dynamic colour, so it follows its window's appearance as the other
// views do. It neither wraps nor truncates: its size is the text's.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QLabel>

#include <string_view>

namespace norvale {

class TextLabel : public QLabel {
    Q_OBJECT
public:
    TextLabel(const QString& text, QWidget* parent = nullptr, Font font = Font::style(TextStyle::body),
              Color colour = defaultColour());

    static Color defaultColour();
    // Text from outside (a page's title, a profile's name) as a line can show it: a few hundred
    // characters at most, however long the text.
    static QString shown(std::string_view text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color textColour;
};

}  // namespace norvale
