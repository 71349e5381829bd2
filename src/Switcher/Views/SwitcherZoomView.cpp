/*
 * Draws the picked card large and moves it between its place in the grid and the zoom target. A
 * change in the model or the pictures queues refresh(), which watches again and gives two tweens
 * their targets: one for growth, one for opacity. The tweens repaint the view at each step, and
 * paintEvent derives the card's frame from their values. Without a picture or a target width
 * nothing is drawn.
 */
#include "Switcher/Views/SwitcherZoomView.h"

#include "Foundation/ShownText.h"
#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Switcher/Views/SwitcherIcon.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace norvale {

namespace {

// A title is drawn from what a line can show of it: a page's title may be a megabyte long.
QString shownText(const std::string& text) {
    const std::string_view shown = ShownText::prefix(text);
    return QString::fromUtf8(shown.data(), qsizetype(shown.size()));
}

}  // namespace


namespace {

QRectF qrect(const Rect& rect) { return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}; }

}  // namespace

SwitcherZoomView::SwitcherZoomView(WindowSwitcherModel& model, WindowPictures& pictures, SwitcherLook look,
                                   std::function<void(bool)> onClick, QWidget* parent)
    : QWidget(parent), model(model), pictures(pictures), look(std::move(look)), onClick(std::move(onClick)) {
    setAttribute(Qt::WA_TranslucentBackground);
    refresh();
}

std::shared_ptr<const Image> SwitcherZoomView::picture() const {
    auto picked = model.picked();
    if (!picked) return nullptr;
    // The sharp picture wins; the small one serves for as long as no sharp one is there.
    const auto& sharp = pictures.sharp.peek();
    if (auto found = sharp.find(picked->id()); found != sharp.end()) return found->second;
    const auto& small = pictures.images.peek();
    if (auto found = small.find(picked->id()); found != small.end()) return found->second;
    return nullptr;
}

bool SwitcherZoomView::showsCard() const { return model.zoomTarget().size.width > 0 && picture() != nullptr; }

void SwitcherZoomView::watch() {
    // The first closure names the values whose change matters, the second reacts. The refresh is
    // queued, so it runs from the event loop after the change is complete, and it is dropped if
    // the view is destroyed first.
    watching = track(
        [this] {
            (void)model.isZoomed();
            (void)model.zoomTarget();
            (void)model.zoomOrigin();
            (void)model.cards();
            (void)model.selection();
            (void)pictures.sharp.get();
            (void)pictures.images.get();
        },
        [this] { QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection); });
}

void SwitcherZoomView::refresh() {
    watch();
    const bool zoomed = model.isZoomed();
    // An unset function counts as motion allowed.
    const bool still = look.reduceMotion && look.reduceMotion();
    // Keyed on the zoom alone: a picture or target that changes while zoomed is drawn at once.
    grown.animate(zoomed || still ? 1 : 0, kDuration);
    // Under reduced motion the growth stays at 1, and the zoom opens and closes by this fade
    // alone.
    opacity.animate(zoomed ? 1 : 0, kDuration);
    // Clicks stop landing here as soon as the zoom closes, even while the card is still fading
    // out.
    setAttribute(Qt::WA_TransparentForMouseEvents, !zoomed);
    // Needed because a tween whose target has not changed returns without a repaint, and a new
    // picture would then not appear.
    update();
}

QRectF SwitcherZoomView::cardFrame() const {
    const QRectF target = qrect(model.zoomTarget());
    const QRectF origin = qrect(model.zoomOrigin());
    // With an origin 300 wide and a target 900 wide this is a third, unless kSmallest is larger;
    // half way through, the scale is then two thirds. A target without width takes kSmallest and
    // avoids dividing by zero.
    const double small = std::max(kSmallest, target.width() > 0 ? origin.width() / target.width() : kSmallest);
    const double progress = grown.value();
    const double scale = small + (1 - small) * progress;
    const QPointF centre = origin.center() + (target.center() - origin.center()) * progress;
    // The shape is the target's throughout; the origin gives only the starting width and centre.
    const QSizeF size = target.size() * scale;
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void SwitcherZoomView::mousePressEvent(QMouseEvent* event) {
    if (!model.isZoomed()) return QWidget::mousePressEvent(event);
    // Tested against the frame as it stands now, so a click during the growth is judged by what is
    // on screen.
    const bool onCard = showsCard() && cardFrame().contains(event->position());
    if (onClick) onClick(onCard);
}

void SwitcherZoomView::paintEvent(QPaintEvent*) {
    // This check also guards what follows: picture() is not null when dereferenced, and the
    // target's width is above 0 when divided by.
    if (!showsCard() || opacity.value() <= 0) return;
    auto image = BrowserIcon::qimage(*picture());
    auto picked = model.picked();
    if (!image || !picked) return;
    const bool dark = QtAppearance::shared().isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity.value());

    // Laid out at full size, then scaled about the centre to where the card stands now.
    const QRectF full(QPointF(0, 0), qrect(model.zoomTarget()).size());
    const QRectF now = cardFrame();
    painter.translate(now.topLeft());
    // Everything drawn after this shrinks alike, text, corners and shadow included: a card 900
    // wide now standing at 600 is drawn at two thirds.
    painter.scale(now.width() / full.width(), now.height() / std::max(full.height(), 1.0));

    // A shadow of black at 0.35, 30 points of blur, 12 points down, in a few soft rings.
    for (int ring = 15; ring >= 1; --ring) {
        const double spread = ring * 2.0;
        painter.fillPath(ContinuousShape::roundedRect(full.translated(0, 12).adjusted(-spread, -spread, spread, spread), kRadius + spread),
                         QColor::fromRgbF(0, 0, 0, 0.35 / 15));
    }
    const double grey = dark ? 0.15 : 0.95;
    // Painted after the rings, so the opaque ground hides the part of the shadow under the card.
    painter.fillPath(ContinuousShape::roundedRect(full, kRadius), QColor::fromRgbF(grey, grey, grey));
    painter.strokePath(ContinuousShape::strokeBorder(full, kRadius, 2), QPen(Theme::brand().qcolor(dark), 2));

    const QRectF inside = full.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    SwitcherIcon::draw(painter, QRectF(inside.left(), inside.top() + (kHeaderHeight - kIconSize) / 2, kIconSize, kIconSize),
                       picked->item, look, dark);
    const QFont titleFont = Font::style(TextStyle::title3, FontWeight::semibold).qfont();
    painter.setFont(titleFont);
    painter.setPen(SwitcherLook::primary().qcolor(dark));
    // On a card too narrow for icon and gap, the title's width stops at 0 instead of turning
    // negative.
    const QRectF titleBox(inside.left() + kIconSize + kSpacing, inside.top(), std::max(0.0, inside.width() - kIconSize - kSpacing),
                          kHeaderHeight);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(shownText(picked->title), Qt::ElideRight, titleBox.width()));

    const QRectF area(inside.left(), inside.top() + kHeaderHeight + kSpacing, inside.width(),
                      std::max(0.0, inside.height() - kHeaderHeight - kSpacing));
    // The clip stays on for the rest of the painting, so the picture has to come last.
    painter.setClipPath(ContinuousShape::roundedRect(area, kPictureRadius));
    // A picture of 800 × 500 in an area of 400 × 400 becomes 400 × 250, with 75 free above and
    // below.
    const QSizeF fitted = QSizeF(image->size()).scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *image);
}

}  // namespace norvale
