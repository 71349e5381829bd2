/*
 * Builds sample sheets of the view kit's widgets and registers each under a name. A sheet function
 * makes a SnapshotSheet, fills it row by row with views in chosen states and hands it to its
 * caller as a unique_ptr. The views given to addRow are created without a parent; the sheet
 * becomes their parent there and deletes them with itself. States that would need a mouse, such as
 * pressed, hovered or scrolled, are set by code. The string each sheet function receives goes
 * unused.
 */
#include "ViewKit/ViewKitSnapshots.h"

#include "Platform/Qt/SnapshotRegistry.h"
#include "ViewKit/BrandLink.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/IconBadge.h"
#include "ViewKit/InlineKeys.h"
#include "ViewKit/KeyCap.h"
#include "ViewKit/KeyCaps.h"
#include "ViewKit/OverlayScrollBar.h"
#include "ViewKit/OverlayScrollers.h"
#include "ViewKit/PillButton.h"
#include "ViewKit/ShortcutLine.h"
#include "ViewKit/SidebarRow.h"
#include "ViewKit/SnapshotSheet.h"
#include "ViewKit/StateChip.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"
#include "ViewKit/ThinScroller.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace norvale {

namespace {

using Sheet = std::unique_ptr<QWidget>;

// The section tints of the settings sidebar, so the badges show the colours they are used in.
const Color generalTint = Color::rgb255(142, 142, 147);
const Color browsersTint = Color::rgb255(42, 120, 214);
const Color shortcutsTint = Color::rgb255(255, 159, 10);
const Color pinsTint = Color::rgb255(229, 56, 59);
const Color permissionsTint = Color::rgb255(90, 140, 204);
const Color aboutTint = Color::rgb255(110, 110, 115);

// Coloured stripes behind a glass view, so its translucency shows in the picture.
class Stripes : public QWidget {
public:
    explicit Stripes(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor colours[] = {QColor(42, 120, 214), QColor(255, 159, 10), QColor(229, 56, 59),
                                  QColor(30, 142, 90)};
        // The colours repeat after four stripes: at a width of 150 the seventh stripe starts at
        // 144, takes colour 6 % 4 = 2 and shows only its first 6 pixels.
        for (int x = 0, index = 0; x < width(); x += 24, ++index)
            painter.fillRect(QRect(x, 0, 24, height()), colours[index % 4]);
    }
};

// A patch of one colour, to show the named colours themselves.
class Swatch : public QWidget {
public:
    // The class has no size hint of its own, so the fixed size is what keeps the patch visible in
    // a row's layout.
    explicit Swatch(Color colour) : colour(colour) { setFixedSize(40, 20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The colour is resolved for this widget at paint time, so the patch shows the value for
        // the appearance it is drawn in.
        painter.fillRect(rect(), colour.in(this));
    }

private:
    Color colour;
};

QWidget* swatch(const Color& colour) { return new Swatch(colour); }

QWidget* glassOverStripes(double radius) {
    auto* ground = new Stripes;
    ground->setFixedSize(150, 90);
    auto* glass = new GlassView(radius, ground);
    // Leaves 15 of bare stripes on each side, 15 + 120 + 15 = 150 across and 15 + 60 + 15 = 90
    // down, to compare with those under the glass.
    glass->setGeometry(15, 15, 120, 60);
    auto* label = new TextLabel(QStringLiteral("r %1").arg(radius), glass, Font::style(TextStyle::callout));
    label->move(12, 20);
    // The glass and its label are below the ground in the widget tree, so handing over the ground
    // hands over all three.
    return ground;
}

// A list of 24 rows in a 180 by 160 scroll area; with `thin`, set up as a panel list on glass.
QWidget* scrollingList(bool thin) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    // Enough rows to overflow the height of 160; a list that fits would have nothing to scroll.
    for (int row = 1; row <= 24; ++row) lines->addWidget(new TextLabel(QStringLiteral("Row %1").arg(row), content));
    area->setWidget(content);
    // The scroll area paints its content and viewport opaque by default; the window shows through here.
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->setFixedSize(180, 160);
    // A plain list is the scroll area itself, while a thin one comes back wrapped in glass;
    // callers that need the area have to allow for both.
    if (!thin) return area;
    // Made only after setWidget, because the finder looks for the scroll area among the content's
    // ancestors. The ThinScroller is a temporary: the finder belongs to the content and holds its
    // own copy of the insets.
    ThinScroller({10, 0, 20, 4}).make(content);
    auto* glass = new GlassView(16);
    glass->setFixedSize(180, 160);
    // The glass now owns the area. The content stays inside the area, so the finder's way up to it
    // is unchanged.
    area->setParent(glass);
    area->move(0, 0);
    return glass;
}

void scrollDown(QWidget* list) {
    auto* area = qobject_cast<QScrollArea*>(list);
    // A thin list is a glass view, so the cast gives null and the area is looked up among its
    // descendants.
    if (!area) area = list->findChild<QScrollArea*>();
    // setValue bounds the value to the bar's range, so a list with less than 80 to scroll stops at
    // its end.
    if (area) area->verticalScrollBar()->setValue(80);
}

Sheet keyCapSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("outline", {new KeyCap("⌘", false, false), new KeyCap("K", false, false),
                              new KeyCap("Space", false, false), new KeyCap("Tab", false, false)});
    sheet->addRow("filled", {new KeyCap("⌥", true, false), new KeyCap("1", true, false),
                             new KeyCap("Space", true, false)});
    // The second flag alternates here, so the small size is shown both filled and in outline.
    sheet->addRow("small", {new KeyCap("⌃", false, true), new KeyCap("⇧", true, true),
                            new KeyCap("Tab", false, true), new KeyCap("↩", true, true)});
    return sheet;
}

Sheet keyCapsSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("⌥Space", {new KeyCaps({"⌥", "Space"}, false, false)});
    sheet->addRow("⌃⌥⇧⌘K filled", {new KeyCaps({"⌃", "⌥", "⇧", "⌘", "K"}, true, false)});
    sheet->addRow("⌃⌥← small", {new KeyCaps({"⌃", "⌥", "←"}, false, true)});
    // The same key twice, to show that a repeated key gets a cap of its own, and below it a list
    // with no keys.
    sheet->addRow("repeated", {new KeyCaps({"⌥", "⌥"}, true, true)});
    sheet->addRow("empty", {new KeyCaps({}, false, false)});
    return sheet;
}

Sheet glassSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("radius 0, 10", {glassOverStripes(0), glassOverStripes(10)});
    sheet->addRow("radius 16, 26", {glassOverStripes(16), glassOverStripes(26)});
    return sheet;
}

Sheet thinScrollerSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    QWidget* list = scrollingList(true);
    sheet->addRow("insets 10/0/20/4", {list});
    // Moves the list off its top, so the bar is pictured part of the way down its track.
    scrollDown(list);
    return sheet;
}

Sheet overlayScrollersSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    QWidget* first = scrollingList(false);
    QWidget* second = scrollingList(false);
    auto* overlay = new OverlayScrollers;
    sheet->addRow("overlay", {first, second, overlay});
    // Called once addRow has put the overlay and both lists under the sheet; before that they have
    // no common parent.
    overlay->refresh();
    for (QWidget* list : {first, second}) {
        // Autohiding is turned off so that the bars stay in the picture. The cast relies on plain
        // lists: scrollingList(true) would return the glass and the cast would give null.
        OverlayScrollBar::of(qobject_cast<QScrollArea*>(list))->setAutohides(false);
        scrollDown(list);
    }
    return sheet;
}

Sheet iconBadgeSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    // 24 is the badge size SidebarRow uses, so this row shows the badges as they look in the
    // sidebar.
    sheet->addRow("sections, 24", {new IconBadge("gearshape.fill", generalTint, 24),
                                   new IconBadge("globe", browsersTint, 24),
                                   new IconBadge("command", shortcutsTint, 24),
                                   new IconBadge("pin.fill", pinsTint, 24),
                                   new IconBadge("hand.raised.fill", permissionsTint, 24),
                                   new IconBadge("info", aboutTint, 24)});
    sheet->addRow("sizes 10 to 40", {new IconBadge("magnifyingglass", browsersTint, 10),
                                     new IconBadge("magnifyingglass", browsersTint, 16),
                                     new IconBadge("magnifyingglass", browsersTint, 22),
                                     new IconBadge("magnifyingglass", browsersTint, 38),
                                     new IconBadge("power", Theme::brand(), 40)});
    return sheet;
}

Sheet sidebarRowSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    auto* sidebar = new QWidget;
    // The rows expand to this width, which leaves each button 220 - 16 = 204 wide.
    sidebar->setFixedWidth(220);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SidebarRow("General", std::nullopt, "gearshape.fill", generalTint, false, [] {}));
    // The only selected row; with its neighbours the column covers rows with and without a detail,
    // and the selected look beside the plain one.
    column->addWidget(new SidebarRow("Browsers", "3 allowed", "globe", browsersTint, true, [] {}));
    column->addWidget(new SidebarRow("Shortcuts", std::nullopt, "command", shortcutsTint, false, [] {}));
    column->addWidget(new SidebarRow("Pins", "2 pinned", "pin.fill", pinsTint, false, [] {}));
    sheet->addRow("sidebar", {sidebar});
    return sheet;
}

Sheet pillSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    auto* pressed = new PillButton("Pressed", PillStyle{true, 30, Theme::brand()});
    // setDown gives the pressed look without a click, and it lasts, as no mouse release follows to
    // end it.
    pressed->setDown(true);
    auto* disabled = new PillButton("Disabled", PillStyle{true, 30, Theme::brand()});
    disabled->setEnabled(false);
    sheet->addRow("filled, 30", {new PillButton("Continue", PillStyle{true, 30, Theme::brand()}), pressed, disabled});
    // The same three states as above with the style's first flag false, so the two rows can be
    // compared button by button.
    auto* plainPressed = new PillButton("Pressed", PillStyle{false, 30, Theme::brand()});
    plainPressed->setDown(true);
    auto* plainDisabled = new PillButton("Disabled", PillStyle{false, 30, Theme::brand()});
    plainDisabled->setEnabled(false);
    sheet->addRow("plain, 30", {new PillButton("Not now", PillStyle{false, 30, Theme::brand()}), plainPressed,
                                plainDisabled});
    sheet->addRow("large, 38", {new PillButton("Get started", PillStyle{true, 38, Theme::brand()}),
                                new PillButton("Skip", PillStyle{false, 38, Theme::brand()})});
    return sheet;
}

Sheet stateChipSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    // Without an accent the chip takes Theme::good; the second chip shows the brand colour in its
    // place.
    sheet->addRow("done", {new StateChip("Allowed", StateChip::State::done),
                           new StateChip("On", StateChip::State::done, Theme::brand())});
    // Both states draw the same symbol in the same colour, so these two chips should differ in
    // their word and width alone.
    sheet->addRow("pending, off", {new StateChip("Not asked", StateChip::State::pending),
                                   new StateChip("Off", StateChip::State::off)});
    sheet->addRow("attention", {new StateChip("Not yet", StateChip::State::attention)});
    return sheet;
}

Sheet inlineKeysSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("⌥ 1", {new InlineKeys({"⌥", "1"})});
    // Two separate widgets, one for each arrow, set apart by the sheet's own spacing.
    sheet->addRow("⌃ ⌥ ← / →", {new InlineKeys({"⌃", "⌥", "←"}), new InlineKeys({"⌃", "⌥", "→"})});
    sheet->addRow("⌥ Space", {new InlineKeys({"⌥", "Space"})});
    return sheet;
}

Sheet shortcutLineSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("both texts", {new ShortcutLine("Press", {"⌥", "Space"}, "to search every tab")});
    // The empty text makes no label, so the line should end right after the keys, with no gap left
    // behind.
    sheet->addRow("before only", {new ShortcutLine("Switch windows with", {"⌥", "Tab"}, "")});
    sheet->addRow("keys only", {new ShortcutLine("", {"⌃", "⌥", "→"}, "")});
    return sheet;
}

Sheet brandLinkSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    auto* hovered = new BrandLink("Website", "https://norvale.example", Font::system(12), Theme::brand());
    // sendEvent delivers at once and does not take the event over, so it can live on the stack;
    // the link has seen it before the row is built.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(hovered, &enter);
    sheet->addRow("plain, hovered",
                  {new BrandLink("Website", "https://norvale.example", Font::system(12), Theme::brand()), hovered});
    sheet->addRow("callout", {new BrandLink("Privacy", "https://norvale.example/privacy",
                                            Font::style(TextStyle::callout, FontWeight::medium), Theme::brand())});
    return sheet;
}

Sheet themeSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("brand", {swatch(Theme::brand()), swatch(Theme::brand().mixed(1, 0.18)),
                            swatch(Theme::brand().mixed(0, 0.2))});
    sheet->addRow("good, warning", {swatch(Theme::good()), swatch(Theme::warning())});
    // The three label colours go from strongest to faintest: in the light appearance their
    // opacities are 0.85, 0.50 and 0.26.
    sheet->addRow("labels", {swatch(Theme::primary()), swatch(Theme::secondary()), swatch(Theme::tertiary())});
    return sheet;
}

}  // namespace

// A new sheet function needs a line here too, or the registry has no name for it. The functions
// are handed over uncalled, so registering builds no widgets.
void registerViewKitSnapshots(SnapshotRegistry& registry) {
    registry.add("Theme", themeSheet);
    registry.add("KeyCap", keyCapSheet);
    registry.add("KeyCaps", keyCapsSheet);
    registry.add("GlassView", glassSheet);
    registry.add("ThinScroller", thinScrollerSheet);
    registry.add("OverlayScrollers", overlayScrollersSheet);
    registry.add("IconBadge", iconBadgeSheet);
    registry.add("SidebarRow", sidebarRowSheet);
    registry.add("PillStyle", pillSheet);
    registry.add("StateChip", stateChipSheet);
    registry.add("InlineKeys", inlineKeysSheet);
    registry.add("ShortcutLine", shortcutLineSheet);
    registry.add("BrandLink", brandLinkSheet);
}

}  // namespace norvale
