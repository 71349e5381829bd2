/*
 * Builds a row of chips from the panel model and builds it anew when what it read has changed. The
 * tracked block in rebuild reads the active account, the chip list and whether profiles are partly
 * known; a change to these posts another rebuild to the main loop. A chip's click only tells the
 * model, and the newly lit chip comes back through that rebuild. The strip owns the chips and the
 * link, so pointers got from the accessors end with the next rebuild.
 */
#include "Panel/Views/AccountChips.h"

#include "Panel/Views/PanelColours.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "ViewKit/BrowserIcon.h"
#include "ViewKit/ContinuousShape.h"
#include "ViewKit/TextLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

namespace norvale {

AccountChips::AccountChips(std::shared_ptr<PanelModel> model, std::function<void()> openPermissions, QWidget* parent)
    : QScrollArea(parent), model(std::move(model)), openPermissions(std::move(openPermissions)) {
    setFixedHeight(kHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps the size rebuild gives it instead of being fitted to the viewport, which
    // lets it be wider and scroll.
    setWidgetResizable(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    rebuild();
}

// The Google account is dropped from a copy before ids are compared: with one Google account of a
// profile active, the result carries the profile's own id and so matches its chip. No active
// account gives none, which lights "All".
std::optional<Account> AccountChips::litAccount(const std::optional<Account>& active) {
    if (!active) return std::nullopt;
    Account lit = *active;
    lit.google.reset();
    return lit;
}

void AccountChips::rebuild() {
    // Deleting the strip deletes its chips and link too, so both members are cleared before new
    // ones are made.
    delete strip;
    shown.clear();
    link = nullptr;
    strip = new QWidget;
    strip->setAttribute(Qt::WA_TranslucentBackground);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    row->setSpacing(kSpacing);
    row->setAlignment(Qt::AlignVCenter);
    watching = track(
        [&] {
            auto lit = litAccount(model->activeAccount());
            auto* all = new Chip(norvale::tr("All", "The chip that lifts the profile filter"), std::nullopt, !lit,
                                 [held = std::weak_ptr<PanelModel>(model)] {
                                     if (auto model = held.lock()) model->choose(std::nullopt);
                                 },
                                 strip);
            shown.push_back(all);
            row->addWidget(all);
            for (const Account& account : model->chips()) {
                std::string name = model->chipName(account);
                bool on = lit && lit->id() == account.id();
                auto* chip = new Chip(std::move(name), account.browser, on,
                                      [held = std::weak_ptr<PanelModel>(model), account] {
                                          if (auto model = held.lock()) model->choose(account);
                                      },
                                      strip);
                shown.push_back(chip);
                row->addWidget(chip);
            }
            if (model->partlyKnown()) {
                link = new QPushButton(
                    QString::fromStdString(norvale::tr("Only open profiles. Allow more…",
                                              "Beside the chips when a browser's profile list can't be read")),
                    strip);
                link->setFlat(true);
                link->setCursor(Qt::PointingHandCursor);
                link->setFont(Font::style(TextStyle::callout).qfont());
                link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0 0 0 6px; "
                                                   "color: %1; }")
                                        .arg(PanelColours::secondary().in(this).name(QColor::HexArgb)));
                connect(link, &QPushButton::clicked, this, [this] {
                    if (openPermissions) openPermissions();
                });
                row->addWidget(link);
            }
        },
        [self = QPointer<AccountChips>(this)] {
            // The rebuild waits for a later turn because the change may come from a chip's own
            // click, and rebuilding at once would delete that chip while its action runs. The
            // guarded pointer makes the call do nothing once the view has gone.
            MainLoop::current().post([self] {
                if (self) self->rebuild();
            });
        });
    // The scroll area does not size the strip, so it takes its size from its layout after the last
    // widget is added. Chips 40, 80 and 60 wide without a link give 18 + 40 + 6 + 80 + 6 + 60 + 18
    // = 228.
    strip->adjustSize();
    strip->setFixedHeight(kHeight);
    setWidget(strip);
}

AccountChips::Chip::Chip(std::string name, std::optional<BrowserKind> browser, bool isOn, std::function<void()> action,
                         QWidget* parent)
    : HoverArea(parent), title(std::move(name)), on(isOn) {
    onClick = std::move(action);
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 0, 10, 0);
    line->setSpacing(6);
    if (browser) line->addWidget(new BrowserIcon(*browser, 14, this), 0, Qt::AlignVCenter);
    line->addWidget(new TextLabel(TextLabel::shown(title), this, Font::style(TextStyle::subheadline),
                                  on ? PanelColours::full() : PanelColours::caption()),
                    0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor AccountChips::Chip::fill() const {
    if (on) return PanelColours::selectedFill().in(this);
    return Color({0, 0, 0, 0.045}, {1, 1, 1, isHovering() ? 0.05 : 0.06}).in(this);
}

void AccountChips::Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ends are rounded by half the height, 12 points of 24. The icon and label are child
    // widgets, so they are drawn over this fill.
    painter.fillPath(ContinuousShape::capsule(QRectF(rect())), fill());
}

}  // namespace norvale
