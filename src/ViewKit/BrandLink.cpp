/*
 * Draws a line of text as a clickable link. Enter and leave events flip one hover flag and request
 * a repaint, and painting reads the flag to decide on the underline.
 */
#include "ViewKit/BrandLink.h"

#include "Platform/Platform.h"
#include "Platform/Workspace.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace norvale {

BrandLink::BrandLink(std::string title, std::string url, Font font, Color tint, QWidget* parent)
    : QAbstractButton(parent), address(std::move(url)), linkFont(font), tint(tint) {
    setText(QString::fromStdString(title));
    // Reads the member, because url was already moved from in the initializer list.
    setToolTip(QString::fromStdString(address));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Nothing waits on the answer: a link that fails to open leaves the page as it was.
        platform::workspace().open(address, [](std::optional<OpenError>) {});
    });
}

QSize BrandLink::sizeHint() const {
    const QFontMetricsF metrics(linkFont.qfont());
    // Rounded up to whole pixels, so a text 80.2 wide gets 81 and its last glyph isn't cut.
    return {int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height()))};
}

void BrandLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont label = linkFont.qfont();
    // Set on a local copy of the font: linkFont stays plain, and the size hint is the same with or
    // without the pointer.
    label.setUnderline(hovered);
    painter.setFont(label);
    painter.setPen(tint.in(this));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void BrandLink::enterEvent(QEnterEvent* event) {
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BrandLink::leaveEvent(QEvent* event) {
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace norvale
