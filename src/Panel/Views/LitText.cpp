#include "Panel/Views/LitText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace norvale {

LitText::LitText(std::string text, const std::vector<std::size_t>& hits, Color colour, Color lit,
                 FontWeight litWeight, Font font, QWidget* parent)
    : QWidget(parent),
      textRuns(litRuns(text, hits)),
      colour(colour),
      litColour(lit),
      font(font),
      litFont(Font::style(TextStyle::body, litWeight)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString LitText::text() const {
    QString whole;
    for (const auto& run : textRuns) whole += QString::fromStdString(run.text);
    return whole;
}

QColor LitText::colourOf(const LitRun& run) const { return (run.lit ? litColour : colour).in(this); }

QFont LitText::fontOf(const LitRun& run) const { return run.lit ? litFont.qfont() : font.qfont(); }

QSize LitText::sizeHint() const {
    double width = 0;
    for (const auto& run : textRuns) width += QFontMetricsF(fontOf(run)).horizontalAdvance(QString::fromStdString(run.text));
    return {int(std::ceil(width)), int(std::ceil(QFontMetricsF(font.qfont()).height()))};
}

QSize LitText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void LitText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF base(font.qfont());
    const double baseline = (height() - base.height()) / 2 + base.ascent();
    const double available = width();
    const bool cut = sizeHint().width() > available;
    const QString ellipsis = QStringLiteral("…");
    const double ellipsisWidth = cut ? base.horizontalAdvance(ellipsis) : 0;
    double x = 0;
    for (const auto& run : textRuns) {
        QFont runFont = fontOf(run);
        QFontMetricsF metrics(runFont);
        QString piece = QString::fromStdString(run.text);
        double pieceWidth = metrics.horizontalAdvance(piece);
        painter.setFont(runFont);
        painter.setPen(colourOf(run));
        if (cut && x + pieceWidth > available - ellipsisWidth) {
            // The run that crosses the end is cut where it still fits beside the ellipsis.
            QString kept = metrics.elidedText(piece + QStringLiteral("\u2060"), Qt::ElideRight, available - x);
            if (kept.endsWith(ellipsis)) kept.chop(1);
            painter.drawText(QPointF(x, baseline), kept);
            x += metrics.horizontalAdvance(kept);
            painter.setFont(font.qfont());
            painter.setPen(colour.in(this));
            painter.drawText(QPointF(x, baseline), ellipsis);
            return;
        }
        painter.drawText(QPointF(x, baseline), piece);
        x += pieceWidth;
    }
}

}  // namespace norvale
