/*
 * Draws the chosen icon kind into a fixed square, and leaves the square blank when a picture is
 * missing or can't be converted. The badge is a separate widget under the same parent, so the
 * owner has to call `placeBadge` after each layout to keep it at the corner.
 */
#include "Panel/Views/RowIconView.h"

#include "Browsers/BrowserIcons.h"
#include "Panel/Views/LetterIcon.h"
#include "Panel/Views/PanelColours.h"
#include "Platform/Qt/SystemSymbols.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/Color.h"
#include "ViewKit/ContinuousShape.h"

#include <QPainter>

namespace norvale {

namespace {

// Scales the picture to the largest size that fits the frame with its proportions kept, and
// centres it: 32 by 16 in a 26-point square becomes 26 by 13, with 6.5 points free above and
// below.
void drawFitted(QPainter& painter, const QImage& picture, const QRectF& frame) {
    QSizeF fitted = QSizeF(picture.size()).scaled(frame.size(), Qt::KeepAspectRatio);
    QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, picture);
}

// A 9-point symbol with 2 points of padding on a rounded tile.
class SavedBadge : public QWidget {
public:
    static constexpr int kSide = 9 + 2 * 2;

    explicit SavedBadge(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TranslucentBackground);
        // The badge lies over its neighbours, so it lets the pointer through to what is beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kSide, kSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(rect());
        painter.fillPath(ContinuousShape::roundedRect(tile, 4), Color({1, 1, 1, 0.55}, {0, 0, 0, 0.40}).in(this));
        painter.setFont(SystemSymbols::font(9));
        painter.setPen(PanelColours::full().in(this));
        painter.drawText(tile, Qt::AlignCenter, SystemSymbols::text("square.on.square.fill"));
    }
};

}  // namespace

RowIconView::RowIconView(RowIcon icon, QWidget* parent) : QWidget(parent), choice(std::move(icon)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kSide, kSide);
    // This reads `choice`, since `icon` has been moved from. The badge belongs to the parent, so a
    // view made without one gets no badge.
    if (choice.kind == RowIcon::Kind::browser && choice.savedBadge && parent) savedBadge = new SavedBadge(parent);
}

void RowIconView::placeBadge() {
    if (!savedBadge) return;
    // `bottomRight` of an integer rectangle lies one short of the true corner: for an icon at 0, 0
    // it is 25, 25, and the corner is 26, 26.
    QPoint corner = geometry().bottomRight() + QPoint(1, 1);
    // With a side of 13 the badge moves 10 points back from the corner, to 16, 16, and so ends at
    // 29, 29.
    savedBadge->move(corner + QPoint(3 - SavedBadge::kSide, 3 - SavedBadge::kSide));
    savedBadge->raise();
}

void RowIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Applies to each kind drawn below, but not to the badge, which paints itself.
    painter.setOpacity(choice.opacity);
    const QRectF square(0, 0, kSide, kSide);
    switch (choice.kind) {
    case RowIcon::Kind::empty: return;
    case RowIcon::Kind::browser: {
        auto image = choice.browser ? BrowserIcons::shared().icon(*choice.browser) : std::nullopt;
        if (auto picture = image ? BrowserIcon::qimage(*image) : std::nullopt) drawFitted(painter, *picture, square);
        return;
    }
    case RowIcon::Kind::app:
        if (auto picture = BrowserIcon::qimage(choice.image)) drawFitted(painter, *picture, square);
        return;
    case RowIcon::Kind::favicon: {
        auto picture = BrowserIcon::qimage(choice.image);
        if (!picture) return;
        // The inset is (26 - 18) / 2 = 4, so the tile spans 4 to 22 in both directions.
        const double inset = (kSide - kFaviconSide) / 2.0;
        const QRectF tile(inset, inset, kFaviconSide, kFaviconSide);
        painter.setClipPath(ContinuousShape::roundedRect(tile, 4));
        drawFitted(painter, *picture, tile);
        return;
    }
    case RowIcon::Kind::glyph:
        painter.setFont(SystemSymbols::font(15));
        painter.setPen(PanelColours::secondary().in(this));
        painter.drawText(square, Qt::AlignCenter, SystemSymbols::text(choice.symbol));
        return;
    case RowIcon::Kind::letter: LetterIcon::draw(painter, this, {0, 0}, QString::fromStdString(choice.letter)); return;
    }
}

}  // namespace norvale
