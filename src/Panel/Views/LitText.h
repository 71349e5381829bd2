#pragma once

// A line of text with some characters lit: lit runs in their own colour and weight, the rest in the
// text's colour. It never wraps; when the line is narrower than the text, the end gives way to "…".

#include "Panel/LitRuns.h"
#include "Platform/Qt/Font.h"
#include "Views/Color.h"

#include <QWidget>

#include <cstddef>
#include <string>
#include <vector>

namespace norvale {

class LitText : public QWidget {
    Q_OBJECT
public:
    LitText(std::string text, const std::vector<std::size_t>& hits, Color colour, Color lit, FontWeight litWeight,
            Font font = Font::style(TextStyle::body), QWidget* parent = nullptr);

    const std::vector<LitRun>& runs() const { return textRuns; }
    QString text() const;
    // The runs' colours for the appearance the view is drawn in.
    QColor colourOf(const LitRun& run) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontOf(const LitRun& run) const;

    std::vector<LitRun> textRuns;
    Color colour;
    Color litColour;
    Font font;
    Font litFont;
};

}  // namespace norvale
