#include "Switcher/Views/SwitcherCard.h"

#include "Foundation/ShownText.h"
#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "Switcher/Views/SwitcherIcon.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/KeyCaps.h"
#include "ViewKit/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace norvale {

namespace {

// A title is drawn from what a line can show of it: a page's title may be a megabyte long.
QString shownText(const std::string& text) {
    const std::string_view shown = ShownText::prefix(text);
    return QString::fromUtf8(shown.data(), qsizetype(shown.size()));
}

}  // namespace


namespace {

constexpr double kIconSize = 20;
constexpr double kHeaderSpacing = 8;
constexpr double kStandInIcon = 72;
constexpr double kStandInSpacing = 10;
constexpr double kStandInRadius = 10;
constexpr double kPictureRadius = 6;


// The area starts at 10 + 22 + 8 = 40 from the top and ends at 40 + 175 = 215, leaving 10 points
// of padding below it in a card 225 high.
QRectF pictureArea() {
    return {SwitcherCard::kPadding, SwitcherCard::kPadding + SwitcherCard::kHeaderHeight + SwitcherCard::kSpacing,
            SwitcherCard::kPictureWidth, SwitcherCard::kPictureHeight};
}

}  // namespace

// The look is kept by reference and read later by paints and fades, so it must outlive the card.
SwitcherCard::SwitcherCard(WindowSwitcherModel::Card card, const SwitcherLook& look, QWidget* parent)
    : QWidget(parent), shown(std::move(card)), look(look) {
    // The width is written out again as 300 where the badge and the title are placed, so a new
    // width has to change there too.
    setFixedSize(300, 225);
    setAttribute(Qt::WA_TranslucentBackground);
    headerIcon = new SwitcherIcon(shown.item, look, kIconSize, this);
    headerIcon->move(static_cast<int>(kPadding), static_cast<int>(kPadding + (kHeaderHeight - kIconSize) / 2));
    if (shown.pin) {
        badgeKeys = new KeyCaps({QStringLiteral("⌥"), QString::number(*shown.pin)}, false, false, this);
        badgeKeys->adjustSize();
        badgeKeys->move(static_cast<int>(300 - kPadding - badgeKeys->width()),
                        static_cast<int>(kPadding + (kHeaderHeight - badgeKeys->height()) / 2));
    }
    describe();
}

std::string SwitcherCard::accessibilityLabel(const WindowSwitcherModel::Card& card) {
    if (card.pin)
        return trf("{}, {}, ⌥{}", "Window switcher: a card read aloud: window title, detail, pin key", card.title,
                   card.detail, *card.pin);
    return trf("{}, {}", "Window switcher: a card read aloud: window title, detail", card.title, card.detail);
}

void SwitcherCard::describe() {
    setAccessibleName(QString::fromStdString(accessibilityLabel(shown)));
    setAccessibleDescription(picked ? QStringLiteral("selected") : QString());
}

// The setting is asked for at each fade, so a change counts from the next one; an unset callback
// means full motion.
double SwitcherCard::motion(double seconds) const { return look.reduceMotion && look.reduceMotion() ? 0 : seconds; }

void SwitcherCard::setPicture(std::shared_ptr<const Image> newPicture) {
    if (newPicture == picture) return;
    bool had = picture != nullptr;
    picture = std::move(newPicture);
    if (had != (picture != nullptr)) pictureShown.animate(picture ? 1 : 0, motion(kPictureFade));
    update();
}

void SwitcherCard::setPicked(bool isPicked) {
    if (isPicked == picked) return;
    picked = isPicked;
    pickedShown.animate(picked ? 1 : 0, motion(kPickFade));
    describe();
}

void SwitcherCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (onClick) onClick();
}

void SwitcherCard::paintEvent(QPaintEvent*) {
    const bool dark = QtAppearance::shared().isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(rect());

    // The ring outlasts the picked flag while it fades, so the animated value decides here. It
    // multiplies the tint's own opacity: halfway out in light mode the tint is at 0.5 * 0.12 =
    // 0.06.
    if (double ring = pickedShown.value(); ring > 0) {
        painter.save();
        painter.setOpacity(ring);
        painter.fillPath(ContinuousShape::roundedRect(whole, kRadius), Theme::brand().opacity(dark ? 0.16 : 0.12).qcolor(dark));
        QPen pen(Theme::brand().qcolor(dark), 2);
        painter.strokePath(ContinuousShape::strokeBorder(whole, kRadius, 2), pen);
        painter.restore();
    }

    // The header: icon (a child view), title, and the pin badge at the trailing edge.
    double titleLeft = kPadding + kIconSize + kHeaderSpacing;
    // Without a pin the title runs from 10 + 20 + 8 = 38 to 290. With one, badge and pin symbol
    // are laid out from the right, and the title ends 8 points before the symbol.
    double titleRight = 300 - kPadding;
    if (badgeKeys) {
        const QFont symbolFont = SystemSymbols::font(Font::pointSize(TextStyle::caption2));
        const QString pin = SystemSymbols::text("pin.fill");
        const double pinWidth = QFontMetricsF(symbolFont).horizontalAdvance(pin);
        const double pinRight = badgeKeys->x() - kHeaderSpacing;
        painter.setFont(symbolFont);
        painter.setPen(SwitcherLook::faint().qcolor(dark));
        painter.drawText(QRectF(pinRight - pinWidth, kPadding, pinWidth, kHeaderHeight), Qt::AlignCenter, pin);
        titleRight = pinRight - pinWidth - kHeaderSpacing;
    }
    const QFont titleFont = Font::style(TextStyle::body, FontWeight::medium).qfont();
    painter.setFont(titleFont);
    painter.setPen(SwitcherLook::primary().qcolor(dark));
    const QRectF titleBox(titleLeft, kPadding, std::max(0.0, titleRight - titleLeft), kHeaderHeight);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(shownText(shown.title), Qt::ElideRight, titleBox.width()));

    // The picture area: the stand-in fades out as the picture fades in.
    const QRectF area = pictureArea();
    const double shownPicture = pictureShown.value();
    if (shownPicture < 1) {
        painter.save();
        painter.setOpacity(1 - shownPicture);
        painter.fillPath(ContinuousShape::roundedRect(area, kStandInRadius), (dark ? Color::white(0.06) : Color::black(0.045)).qcolor(dark));
        const QFont detailFont = Font::style(TextStyle::callout).qfont();
        const double lineHeight = QFontMetricsF(detailFont).height();
        // Icon, gap and line are centred as one block: with a line height of 16 that is 98 points,
        // so it starts at 127.5 - 49 = 78.5.
        const double stackHeight = kStandInIcon + kStandInSpacing + lineHeight;
        const double top = area.center().y() - stackHeight / 2;
        SwitcherIcon::draw(painter, QRectF(area.center().x() - kStandInIcon / 2, top, kStandInIcon, kStandInIcon), shown.item,
                           look, dark);
        painter.setFont(detailFont);
        painter.setPen(SwitcherLook::primary(0.6).qcolor(dark));
        const QRectF line(area.left(), top + kStandInIcon + kStandInSpacing, area.width(), lineHeight);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetricsF(detailFont).elidedText(shownText(shown.detail), Qt::ElideRight, line.width()));
        painter.restore();
    }
    if (picture && shownPicture > 0) {
        if (auto image = BrowserIcon::qimage(*picture)) {
            // The whole picture is fitted into the area and centred: 1600 by 900 becomes 280 by
            // 157.5, with its top at 48.75.
            QSizeF fitted = QSizeF(image->size()).scaled(area.size(), Qt::KeepAspectRatio);
            QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.save();
            painter.setOpacity(shownPicture);
            // A soft shadow under the picture: black at 0.25, 5 points of blur, 2 points down.
            for (int ring = 5; ring >= 1; --ring) {
                // Each of the five shapes has alpha 12 of 255, and they overlap towards the
                // picture: about 0.05 at the outer edge, where one lies alone, and about 0.21
                // where all five do.
                QColor shade(0, 0, 0, static_cast<int>(255 * 0.25 / 5));
                painter.fillPath(ContinuousShape::roundedRect(target.translated(0, 2).adjusted(-ring, -ring, ring, ring),
                                                              kPictureRadius + ring),
                                 shade);
            }
            // The clip is set after the shadow, which reaches past the picture's edge and would
            // otherwise be cut away.
            painter.setClipPath(ContinuousShape::roundedRect(target, kPictureRadius));
            painter.drawImage(target, *image);
            painter.restore();
        }
    }
}

}  // namespace norvale
