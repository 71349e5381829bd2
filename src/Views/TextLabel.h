#pragma once

// One line of text in a font and a dynamic colour, so it follows its window's appearance as the other
// views do. It neither wraps nor truncates: its size is the text's.

#include "Platform/Qt/Font.h"
#include "Views/Color.h"

#include <QLabel>

namespace norvale {

class TextLabel : public QLabel {
    Q_OBJECT
public:
    TextLabel(const QString& text, QWidget* parent = nullptr, Font font = Font::style(TextStyle::body),
              Color colour = defaultColour());

    static Color defaultColour();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color textColour;
};

}  // namespace norvale
