/*
 * Draws a clickable sidebar entry by hand and keeps its badge, a child widget, in line with the
 * painted text. Positions start from buttonRect: titleRect is derived from it and detailRect from
 * titleRect, and the badge's place and the hit test use buttonRect too. The selection is fixed at
 * construction and picks the title's font, so measuring and painting both go through
 * titleFont(selected). A click reaches the stored action through the clicked signal.
 */
#include "ViewKit/SidebarRow.h"

#include "ViewKit/ContinuousShape.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvale {

SidebarRow::SidebarRow(std::string title, std::optional<std::string> detail, std::string symbol, Color tint,
                       bool isSelected, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent),
      title(QString::fromStdString(title)),
      detail(detail ? std::optional(QString::fromStdString(*detail)) : std::nullopt),
      selected(isSelected),
      action(std::move(action)),
      iconBadge(new IconBadge(std::move(symbol), tint, badgeSize, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCheckable(true);
    setChecked(isSelected);  // the selected trait for assistive technologies
    setAccessibleName(QString::fromStdString(accessibilityLabel(title, detail)));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The member is meant, since the constructor's parameter of that name has been moved from;
        // with an empty function the click does nothing.
        if (this->action) this->action();
    });
}

Color SidebarRow::titleColor(bool isSelected) {
    return isSelected ? selectedTextColor() : Theme::primary().opacity(0.86);
}

Color SidebarRow::background(bool isSelected) { return isSelected ? Theme::brand() : Color::clear(); }

std::string SidebarRow::accessibilityLabel(const std::string& title, const std::optional<std::string>& detail) {
    return detail ? title + ", " + *detail : title;
}

// The detail adds its own line height and a gap of 1: a title line of 16 and a detail line of 13
// make 16 + 1 + 13 = 30.
double SidebarRow::textBlockHeight() const {
    double height = QFontMetricsF(titleFont(selected).qfont()).height();
    if (detail) height += lineSpacing + QFontMetricsF(detailFont().qfont()).height();
    return height;
}

QSize SidebarRow::sizeHint() const {
    const double titleWidth = QFontMetricsF(titleFont(selected).qfont()).horizontalAdvance(title);
    const double detailWidth = detail ? QFontMetricsF(detailFont().qfont()).horizontalAdvance(*detail) : 0;
    // The fixed parts take 16 + 16 + 24 + 12 = 68 and the wider text is added: a title of 60 over
    // a detail of 45 gives 128.
    const double width =
        2 * outerPadding + 2 * horizontalPadding + badgeSize + spacing + std::max(titleWidth, detailWidth);
    // The badge sets a floor: texts 17 high give 10 + 24 = 34, texts 30 high give 40.
    const double height = 2 * verticalPadding + std::max(badgeSize, textBlockHeight());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QRectF SidebarRow::buttonRect() const {
    // A row narrower than its 16 of outer padding gets a width of zero, not a negative one.
    return QRectF(outerPadding, 0, std::max(0.0, width() - 2 * outerPadding), height());
}

QRectF SidebarRow::titleRect() const {
    const QRectF button = buttonRect();
    // In a row 220 wide the button spans 8 to 212, so the title runs from 8 + 8 + 24 + 12 = 52 to
    // 204 and has 152 to itself.
    const double left = button.left() + horizontalPadding + badgeSize + spacing;
    const double top = button.center().y() - textBlockHeight() / 2;
    const double right = button.right() - horizontalPadding;
    return QRectF(left, top, std::max(0.0, right - left), QFontMetricsF(titleFont(selected).qfont()).height());
}

std::optional<QRectF> SidebarRow::detailRect() const {
    if (!detail) return std::nullopt;
    const QRectF above = titleRect();
    return QRectF(above.left(), above.bottom() + lineSpacing, above.width(),
                  QFontMetricsF(detailFont().qfont()).height());
}

void SidebarRow::resizeEvent(QResizeEvent*) {
    const QRectF button = buttonRect();
    // A child widget sits on whole coordinates, so the place is rounded: in a row 35 high the
    // badge's top is 17.5 - 12 = 5.5, which becomes 6.
    iconBadge->move(int(std::lround(button.left() + horizontalPadding)),
                    int(std::lround(button.center().y() - badgeSize / 2)));
}

bool SidebarRow::hitButton(const QPoint& position) const { return buttonRect().contains(position); }

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (selected) painter.fillPath(ContinuousShape::roundedRect(buttonRect(), radius), background(true).in(this));

    // One line each: a title too long for the sidebar ends in an ellipsis rather than wrapping.
    const QFont titleQFont = titleFont(selected).qfont();
    const QRectF titleArea = titleRect();
    painter.setFont(titleQFont);
    painter.setPen(titleColor(selected).in(this));
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleQFont).elidedText(title, Qt::ElideRight, titleArea.width()));
    if (const auto detailArea = detailRect()) {
        const QFont detailQFont = detailFont().qfont();
        painter.setFont(detailQFont);
        painter.setPen(Theme::secondary().in(this));
        painter.drawText(*detailArea, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(detailQFont).elidedText(*detail, Qt::ElideRight, detailArea->width()));
    }
}

}  // namespace norvale
