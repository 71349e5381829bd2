/*
 * Shapes a line of text once in the constructor and afterwards only picks glyphs from that layout.
 * `paintEvent` asks `cutFor` for the glyphs that fit the current width and draws them run by run,
 * with an ellipsis if the text was cut. Colours are looked up while painting, so a change of
 * appearance needs no new shaping.
 */
#include "Panel/Views/LitText.h"

#include "Foundation/ShownText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <cmath>

namespace norvale {

namespace {

const QString kEllipsis = QStringLiteral("…");

}  // namespace

LitText::LitText(std::string_view text, const std::vector<std::size_t>& hits, Color colour, Color lit,
                 FontWeight litWeight, Font font, QWidget* parent)
    : QWidget(parent), textRuns(litRuns(ShownText::prefix(text), hits)), colour(colour), litColour(lit), font(font) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QFont litFont = Font::style(TextStyle::body, litWeight).qfont();
    QString whole;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : textRuns) {
        // Positions count UTF-16 units, as the layout does, not the bytes of the run's text.
        runStarts.push_back(int(whole.size()));
        const QString piece = QString::fromStdString(run.text);
        if (run.lit) {
            QTextLayout::FormatRange range;
            range.start = int(whole.size());
            range.length = int(piece.size());
            range.format.setFont(litFont);
            formats.append(range);
        }
        whole += piece;
    }
    // One extra entry marks the end of the text, so run i spans `runStarts[i]` to `runStarts[i +
    // 1]`: runs "ab" and "c" give 0, 2, 3.
    runStarts.push_back(int(whole.size()));
    layout.setText(whole);
    layout.setFont(font.qfont());
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
    naturalWidth = line.isValid() ? line.naturalTextWidth() : 0;
    const QFontMetricsF metrics(font.qfont());
    lineHeight = metrics.height();
    ascent = metrics.ascent();
}

LitText::~LitText() = default;

QString LitText::text() const { return layout.text(); }

QColor LitText::colourOf(const LitRun& run) const { return (run.lit ? litColour : colour).in(this); }

QSize LitText::sizeHint() const { return {int(std::ceil(naturalWidth)), int(std::ceil(lineHeight))}; }

// The zero width lets a layout squeeze the line below its natural width, which is when the
// ellipsis comes in.
QSize LitText::minimumSizeHint() const { return {0, sizeHint().height()}; }

// Only the cut for the last width is kept, so the returned reference holds that width's cut until
// a call with another one. The initial width of -1 matches no widget, so the first call computes.
const LitText::Cut& LitText::cutFor(int width) {
    if (cut.width == width) return cut;
    cut = Cut{.width = width};
    int end = int(layout.text().size());
    // The rounded-up width is compared: a text of 99.3 points counts as 100 and is left whole in a
    // view 100 wide.
    if (sizeHint().width() > width && layout.lineCount() > 0) {
        // The text is cut between two characters where it still fits beside the ellipsis.
        const QTextLine line = layout.lineAt(0);
        const double room = width - QFontMetricsF(font.qfont()).horizontalAdvance(kEllipsis);
        // When not even the ellipsis leaves room, no text is kept and the ellipsis stands alone at
        // 0.
        end = room <= 0 ? 0 : line.xToCursor(room, QTextLine::CursorBetweenCharacters);
        // The position found is the nearest one and may lie just past the room, so it steps back
        // until it fits and splits no character made of several units.
        while (end > 0 && (line.cursorToX(end) > room || !layout.isValidCursorPosition(end)))
            end = layout.previousCursorPosition(end);
        cut.ellipsisAt = end > 0 ? line.cursorToX(end) : 0.0;
    }
    for (std::size_t run = 0; run < textRuns.size(); ++run) {
        const int from = runStarts[run];
        const int to = std::min(runStarts[run + 1], end);
        // A run wholly behind the cut still adds an empty list, because `paintEvent` indexes
        // `glyphs` by run.
        cut.glyphs.push_back(to > from ? layout.glyphRuns(from, to - from) : QList<QGlyphRun>{});
    }
    return cut;
}

void LitText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Cut& shown = cutFor(width());
    // The glyphs stand on the line's baseline; the line is centred in the view.
    const QPointF origin(0, (height() - lineHeight) / 2);
    for (std::size_t run = 0; run < textRuns.size(); ++run) {
        painter.setPen(colourOf(textRuns[run]));
        for (const QGlyphRun& glyphs : shown.glyphs[run]) painter.drawGlyphRun(origin, glyphs);
    }
    if (shown.ellipsisAt) {
        painter.setFont(font.qfont());
        painter.setPen(colour.in(this));
        // Text is drawn from its baseline, hence the ascent; the ellipsis takes the plain colour
        // even after a lit run.
        painter.drawText(QPointF(*shown.ellipsisAt, origin.y() + ascent), kEllipsis);
    }
}

}  // namespace norvale
