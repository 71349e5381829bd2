#pragma once

// A line of text with some characters lit: lit runs in their own colour and weight, the rest in the
// text's colour. It never wraps; when the line is narrower than the text, the end gives way to "…".
//
// The text is shaped once, when the view is made: its width, its glyphs and, for each width it is drawn
// at, where it is cut are kept with the view, which lives as long as its row is unchanged, so a repaint
// draws glyphs and shapes nothing. Only what a line can show is kept (`ShownText`), so a title of a
// megabyte costs what a short one does.

#include "Panel/LitRuns.h"
#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class LitText : public QWidget {
    Q_OBJECT
public:
    LitText(std::string_view text, const std::vector<std::size_t>& hits, Color colour, Color lit, FontWeight litWeight,
            Font font = Font::style(TextStyle::body), QWidget* parent = nullptr);
    ~LitText() override;

    const std::vector<LitRun>& runs() const { return textRuns; }
    // The text drawn, before any cut for width.
    QString text() const;
    // The runs' colours for the appearance the view is drawn in.
    QColor colourOf(const LitRun& run) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The glyphs of each run up to a cut, and where the ellipsis stands (none: the text fits).
    struct Cut {
        int width = -1;
        std::vector<QList<QGlyphRun>> glyphs;
        std::optional<double> ellipsisAt;
    };
    const Cut& cutFor(int width);

    std::vector<LitRun> textRuns;
    std::vector<int> runStarts;  // each run's first UTF-16 position in the layout
    Color colour;
    Color litColour;
    Font font;
    QTextLayout layout;
    double naturalWidth = 0;
    double lineHeight = 0;
    double ascent = 0;
    Cut cut;
};

}  // namespace norvale
