/*
 * Paints a still picture whose one moving part is `glow`. setLit() runs a spring on it, and each
 * step rebuilds the shadow and repaints, so border and shadow change together. The painting walks
 * a single `y` from the search line through the header to the rows, each part starting where the
 * last one ended.
 */
#include "Welcome/MiniPanel.h"

#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/Theme.h"
#include "Welcome/MiniPicture.h"
#include "Welcome/Spring.h"
#include "Welcome/WelcomePaint.h"

#include <QPainter>

namespace norvale {

// `glow` starts at its final value, so a panel created lit is drawn lit at once with no animation.
MiniPanel::MiniPanel(std::string header, std::vector<MiniRow> rows, bool lit, std::string query, bool compact,
                     QWidget* parent)
    : QWidget(parent), header(std::move(header)), rows(std::move(rows)), lit(lit), query(std::move(query)),
      compact(compact), glow(lit ? 1 : 0) {
    MiniPicture::hideFromAccessibility(this);
    applyShadow();
}

// `glow` moves the shadow from radius 6 and 3 points down to radius 18 and 6 down; halfway, at
// 0.5, it is 12 and 4.5.
void MiniPanel::applyShadow() {
    MiniPicture::setShadow(this, MiniPicture::mix(QColor::fromRgbF(0, 0, 0, 0.12f), Theme::brand().opacity(0.35).in(this), glow),
                           6 + 12 * glow, 3 + 3 * glow);
}

std::string MiniPanel::searchText() const {
    return query.empty() ? norvale::tr("Search tabs", "Placeholder of the search field") : query;
}

void MiniPanel::setLit(bool on) {
    if (lit == on) return;
    lit = on;
    // Starting from the current `glow`, a change made midway carries on without a jump.
    Spring::animate(this, 0.3, glow, on ? 1 : 0, [this](double value) {
        glow = value;
        applyShadow();
        update();
    });
}

void MiniPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = QtAppearance::shared().isDark(this);
    const QRectF bounds = rect();
    MiniPicture::ground(painter, bounds, cornerRadius, dark);
    const QColor quietBorder = MiniPicture::borderColour(dark).in(this);
    WelcomePaint::border(painter, bounds, cornerRadius, 1 + 0.5 * glow,
                         MiniPicture::mix(quietBorder, Theme::brand().in(this), glow));

    // The search line.
    double y = 0;
    MiniPicture::searchLine(painter, this, 12, searchHeight, QString::fromStdString(searchText()),
                            query.empty() ? Theme::tertiary() : Theme::primary());
    y += searchHeight;
    MiniPicture::divider(painter, this, y, 0);

    // The header.
    y += 7;
    painter.setFont(Font::system(9.5, FontWeight::semibold).qfont());
    painter.setPen(Theme::secondary().in(this));
    const double headerHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(12, y, width() - 24, headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(header));
    // With a header 12 points high the rows start at 30 + 7 + 12 + 3 = 52. Only whole rows are
    // drawn, so a panel 150 high has room for four, the last ending at 148.
    y += headerHeight + 3;

    // The rows, the first one drawn selected.
    for (std::size_t index = 0; index < rows.size() && y + rowHeight <= height(); ++index) {
        const MiniRow& row = rows[index];
        const QRectF area(6, y, width() - 12, rowHeight);
        if (index == 0) WelcomePaint::fill(painter, area, 6, Theme::primary().opacity(0.07).in(this));
        // The badge sits at 6 + 12 = 18 and the title at 18 + 16 + 8 = 42, or at 14 and 38 when
        // compact.
        double x = area.left() + rowPadding();
        MiniPicture::badge(painter, QRectF(x, y + (rowHeight - 16) / 2, 16, 16), row.symbol, row.tint, this);
        x += 16 + 8;
        painter.setFont(Font::system(11.5, FontWeight::medium).qfont());
        painter.setPen(Theme::primary().in(this));
        const QString title = QString::fromStdString(row.title);
        const double titleWidth = QFontMetricsF(painter.font()).horizontalAdvance(title);
        painter.drawText(QRectF(x, y, area.right() - rowPadding() - x, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         title);
        x += titleWidth + 8;
        // The detail takes what room the title leaves, and is dropped in a compact panel or when
        // the title has used up the row.
        if (!compact && x < area.right() - rowPadding()) {
            painter.setFont(Font::system(11).qfont());
            painter.setPen(Theme::secondary().in(this));
            painter.drawText(QRectF(x, y, area.right() - rowPadding() - x, rowHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(row.detail));
        }
        y += rowHeight;
    }
}

}  // namespace norvale
