/*
 * Keeps the search field, the card grid, the no-match line and the dimming in step with the
 * switcher's model and the picture cache. A change to a tracked value queues one refresh, which
 * sets up the tracking again, rebuilds the cards if the list or the column count differs, and then
 * passes pick, pictures, query, scroll offset and zoom on to the child widgets. Typed text goes
 * into the model and comes back by the same path. Scrolling moves the whole grid inside its
 * parent, one placeGrid call per tween step.
 */
#include "Switcher/Views/WindowSwitcherView.h"

#include "Platform/Qt/Font.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/SystemSymbols.h"
#include "Runtime/Localized.h"
#include "Switcher/SwitcherMetrics.h"
#include "Switcher/Views/SwitcherCard.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/TextLabel.h"

#include <QLineEdit>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace norvale {

namespace {

constexpr double kMagnifierWidth = 26;
constexpr double kLineSpacing = 12;
constexpr double kDimmed = 0.3;


}  // namespace

// Above the grid: the dimming while the zoom shows, and the hairline border. It never takes clicks.
class WindowSwitcherView::Overlay : public QWidget {
public:
    explicit Overlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // The zoom's dimming takes its time whatever the motion setting: it only fades.
    SwitcherTween dim{this, 0};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF whole(rect());
        // The tween's value is the opacity of the black: at kDimmed, 255 * 0.3 gives an alpha of
        // 76. At 0 nothing is filled.
        if (dim.value() > 0) painter.fillPath(ContinuousShape::roundedRect(whole, kCornerRadius), QColor(0, 0, 0, int(255 * dim.value())));
        // One device pixel wide.
        const double scale = window() && window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : devicePixelRatioF();
        // At a scale of 2 the line is 0.5 wide; a scale below 1 counts as 1, so the line is at
        // most 1 wide.
        const double line = 1 / std::max(scale, 1.0);
        painter.strokePath(ContinuousShape::strokeBorder(whole, kCornerRadius, line),
                           QPen(QColor(255, 255, 255, int(255 * 0.06)), line));
    }
};

WindowSwitcherView::WindowSwitcherView(WindowSwitcherModel& model, WindowPictures& pictures, SwitcherLook look,
                                       std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent), model(model), pictures(pictures), look(std::move(look)), onChoose(std::move(onChoose)) {
    setAttribute(Qt::WA_TranslucentBackground);
    field = new QLineEdit(this);
    field->setFrame(false);
    // The field draws on the panel's own ground.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setFont(Font::system(20).qfont());
    field->setPlaceholderText(QString::fromStdString(norvale::tr("Search windows", "Window switcher: the search field's prompt")));
    // textEdited fires for typing but not for setText, so the query that refresh writes into the
    // field is not sent back to the model.
    connect(field, &QLineEdit::textEdited, this, [this](const QString& text) { this->model.setQuery(text.toStdString()); });

    content = new QWidget(this);
    grid = new QWidget(content);
    noMatchLine = new TextLabel(QString(), content, Font::style(TextStyle::body), SwitcherLook::faint());
    overlay = new Overlay(this);
    offset.onStep = [this] { placeGrid(); };
    // Taken before the first refresh, so that building the view does not count as a request for
    // focus; showEvent gives the field its focus.
    focusSeen = model.focusToken();
    refresh();
}

std::string WindowSwitcherView::noMatch(const std::string& query) {
    return trf("No window matches “{}”", "Window switcher: shown when no window matches the typed text", query);
}

bool WindowSwitcherView::reduceMotion() const { return look.reduceMotion && look.reduceMotion(); }

void WindowSwitcherView::watch() {
    // The reads in the first function are what the tracking goes by: a value that refresh uses but
    // that is not read here would change without a redraw.
    watching = track(
        [this] {
            (void)model.cards();
            (void)model.selection();
            (void)model.query();
            (void)model.columns();
            (void)model.offset();
            (void)model.focusToken();
            (void)model.isZoomed();
            (void)pictures.images.get();
        },
        [this] {
            // A burst of writes (cards, then selection, then offset) is drawn once.
            if (refreshQueued) return;
            // Queued, so the refresh runs once control is back in the event loop; with this view
            // as the context object, Qt drops the call if the view is destroyed first.
            refreshQueued = true;
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
}

void WindowSwitcherView::refresh() {
    // Flag and tracking are renewed before the model is read, so a write made during this refresh
    // queues another one.
    refreshQueued = false;
    watch();
    const auto& shown = model.cards();
    // The column count is compared as rebuildCards stores it, raised to at least 1; a raw 0 would
    // never equal the stored 1 and would rebuild the cards at every refresh.
    bool same = shown.size() == cards.size() && std::max(1, model.columns()) == columnsShown;
    for (std::size_t index = 0; same && index < shown.size(); ++index) same = cards[index]->card() == shown[index];
    if (!same) rebuildCards();

    for (std::size_t index = 0; index < cards.size(); ++index) {
        cards[index]->setPicked(model.selection() == static_cast<int>(index));
        cards[index]->setPicture(pictures.images.peek().contains(shown[index].id()) ? pictures.images.peek().at(shown[index].id())
                                                                                    : nullptr);
    }
    const QString query = QString::fromStdString(model.query());
    // Only a change from outside: a field that already shows the text keeps its caret.
    if (field->text() != query) field->setText(query);
    noMatchLine->setText(QString::fromStdString(noMatch(model.query())));
    noMatchLine->adjustSize();
    noMatchLine->setVisible(shown.empty());
    grid->setVisible(!shown.empty());

    offset.animate(model.offset(), reduceMotion() ? 0 : kScroll);
    overlay->dim.animate(model.isZoomed() ? kDimmed : 0, kDimming);
    if (model.focusToken() != focusSeen) {
        focusSeen = model.focusToken();
        field->setFocus(Qt::OtherFocusReason);
    }
    // Needed even when the offset stands still: the no-match line may have a new width and must be
    // centred again.
    placeGrid();
}

// Replaces every card. Outside the constructor it runs from a queued refresh, so a click that
// changes the model does not delete the card inside its own handler.
void WindowSwitcherView::rebuildCards() {
    for (SwitcherCard* card : cards) delete card;
    cards.clear();
    columnsShown = std::max(1, model.columns());
    const auto& shown = model.cards();
    for (std::size_t index = 0; index < shown.size(); ++index) {
        auto* card = new SwitcherCard(shown[index], look, grid);
        const int row = static_cast<int>(index) / columnsShown;
        const int column = static_cast<int>(index) % columnsShown;
        card->move(static_cast<int>(column * SwitcherMetrics::kColumnPitch), static_cast<int>(row * SwitcherMetrics::kRowPitch));
        // The captured index stays right because a change in the list's cards, their order or
        // their number rebuilds them all.
        card->onClick = [this, index] {
            if (onChoose) onChoose(static_cast<int>(index));
        };
        card->show();
        cards.push_back(card);
    }
    const int rows = SwitcherMetrics::rowsNeeded(static_cast<int>(shown.size()), columnsShown);
    grid->resize(static_cast<int>(columnsShown * SwitcherMetrics::kColumnPitch),
                 static_cast<int>(std::max(rows, 1) * SwitcherMetrics::kRowPitch));
}

void WindowSwitcherView::placeGrid() {
    // A larger offset moves the grid up; rounding keeps it on whole coordinates. The parent clips
    // it, so scrolled cards do not cover the search line.
    grid->move(static_cast<int>(SwitcherMetrics::kInset),
               static_cast<int>(std::round(SwitcherMetrics::kSpaceAbove - offset.value())));
    noMatchLine->move((content->width() - noMatchLine->width()) / 2, (content->height() - noMatchLine->height()) / 2);
}

// fieldStyled is empty until the first paint, so that paint sets the palette whichever appearance
// is on.
void WindowSwitcherView::styleField() {
    const bool dark = QtAppearance::shared().isDark(this);
    // Set again only when the appearance changed: a new palette repaints the field.
    if (fieldStyled == dark) return;
    fieldStyled = dark;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, SwitcherLook::primary().qcolor(dark));
    palette.setColor(QPalette::PlaceholderText, SwitcherLook::faint().qcolor(dark));
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
}

void WindowSwitcherView::resizeEvent(QResizeEvent*) {
    // 18 + 26 + 12 puts the field at 56; in a view 600 wide it gets 600 - 56 - 18 = 526. Narrow
    // views get 0 instead of a negative width.
    const double fieldLeft = kSideInset + kMagnifierWidth + kLineSpacing;
    field->setGeometry(static_cast<int>(fieldLeft), 0, std::max(0, static_cast<int>(width() - fieldLeft - kSideInset)),
                       static_cast<int>(kSearchLine));
    content->setGeometry(0, static_cast<int>(kSearchLine), width(), std::max(0, height() - static_cast<int>(kSearchLine)));
    overlay->setGeometry(rect());
    overlay->raise();
    placeGrid();
}

void WindowSwitcherView::showEvent(QShowEvent*) {
    field->setFocus(Qt::OtherFocusReason);
}

void WindowSwitcherView::paintEvent(QPaintEvent*) {
    // The field paints after this view, in the colours of the appearance this view is drawn in.
    styleField();
    const bool dark = QtAppearance::shared().isDark(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), kCornerRadius),
                     dark ? QColor(0, 0, 0, int(255 * 0.4)) : QColor(255, 255, 255, int(255 * 0.55)));
    painter.setFont(SystemSymbols::font(18));
    painter.setPen(SwitcherLook::primary(0.6).qcolor(dark));
    painter.drawText(QRectF(kSideInset, 0, kMagnifierWidth, kSearchLine), Qt::AlignCenter, SystemSymbols::text("magnifyingglass"));
}

}  // namespace norvale
