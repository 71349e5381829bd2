/*
 * Stages the switcher's views with made-up data and lays them out on sheets for the snapshot
 * command. A Staged object fills a model, pictures and icons from one table and builds the panel
 * over them; the sheet functions adjust its model and add the result as rows. The views read the
 * model and pictures by reference, so each Staged is handed to its sheet as a hidden child and
 * lives as long as the sheet does.
 */
#include "Switcher/Views/SwitcherSnapshots.h"

#include "Model/AppWindow.h"
#include "Tab/BrowserWindow.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Switcher/SwitcherMetrics.h"
#include "Switcher/Views/SwitcherZoomView.h"
#include "Switcher/Views/WindowSwitcherView.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/SnapshotSheet.h"

#include <QPainter>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

namespace {

using Sheet = std::unique_ptr<QWidget>;

// One row of the table: the colour is 0xRRGGBB and tints both icon and picture, and picture says
// whether a window picture is made at all.
struct Made {
    const char* app;
    const char* title;
    std::uint32_t colour;
    bool picture;
};

// The order matters: a Staged takes its windows from the front, so the first three rows appear in
// the small grid and the zoom.
const Made kWindows[] = {
    {"Writer", "Quarterly report — draft 3", 0x2A78D6, true},
    {"Mail", "Inbox (12)", 0xE5383B, false},
    {"Ledger", "Accounts 2026", 0x1E8E5A, true},
    {"Terminal", "build — zsh — 120×40", 0x3A3A3C, true},
    {"Sketch", "Board", 0xFF9F0A, false},
    {"Notes", "Shopping list", 0xF2C94C, true},
    {"Calendar", "December", 0xAF52DE, true},
    {"Music", "Now playing", 0xFF2D55, false},
    {"Maps", "Route to the station", 0x34C759, true},
    {"Photos", "Library", 0x5AC8FA, true},
    {"Preview", "scan-0042.pdf", 0x8E8E93, false},
    {"Numbers", "Budget", 0x30B0C7, true},
};

// Paints with Qt, then copies the pixels into the platform's own image type. With window set it
// draws a window's content, otherwise an app icon with a letter.
Image solid(int width, int height, std::uint32_t colour, const std::string& name, bool window) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint(QRgb(0xFF000000 | colour));
    if (window) {
        // A window: light content, a tinted title bar with its three buttons, and a few lines of text.
        painter.fillRect(image.rect(), QColor(248, 248, 250));
        painter.fillRect(QRect(0, 0, width, height / 8), tint);
        for (int dot = 0; dot < 3; ++dot)
            painter.fillRect(QRect(12 + dot * 22, height / 32, height / 20, height / 20), QColor(255, 255, 255, 180));
        // Sizes follow from the height and width: at 560 × 350 the lines start at y 70, are 12
        // high and run 280, 336, 392 and 448 wide before the pattern repeats. The eighth ends at
        // 304, inside the picture.
        for (int line = 0; line < 8; ++line)
            painter.fillRect(QRect(width / 12, height / 5 + line * height / 11, width * (5 + line % 4) / 10, height / 28),
                             tint.lighter(150 + line * 5));
    } else {
        painter.setBrush(tint);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), width / 4.5, height / 4.5);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(height / 2);
        font.setBold(true);
        painter.setFont(font);
        // Takes the first byte of the name, which is a whole letter only for names that begin in
        // ASCII, as those in the table do.
        painter.drawText(image.rect(), Qt::AlignCenter, QString::fromStdString(name.substr(0, 1)));
    }
    // The painter is ended before the pixels are read back.
    painter.end();
    Image made{.width = width, .height = height, .name = name};
    made.argb.resize(std::size_t(width) * std::size_t(height));
    // Row by row from the top: in a picture 560 wide, the pixel at x 3, y 2 lands at 2 × 560 + 3 =
    // 1123.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) made.argb[std::size_t(y) * std::size_t(width) + std::size_t(x)] = image.pixel(x, y);
    return made;
}

// The model, the pictures and the icons of one picture, kept as long as its views.
class Staged final : public QWidget {
public:
    Staged(std::size_t count, std::optional<int> pinned, const std::string& query) {
        // With reduced motion on, the zoom card stands at its full size and place instead of
        // growing.
        look.reduceMotion = [] { return true; };
        // The closure reads this object's icon table, so a copy of the look must not be called
        // after this object is gone.
        look.icon = [this](const PanelModel::Item& item) -> std::optional<Image> {
            if (const auto* window = item.as<AppWindow>())
                if (auto found = icons.find(window->appName); found != icons.end()) return found->second;
            return std::nullopt;
        };
        std::vector<WindowSwitcherModel::Card> cards;
        WindowPictures::Pictures shots;
        // A count above the table's length is cut to the table, and a count of 0 leaves the grid
        // empty.
        for (std::size_t index = 0; index < count && index < std::size(kWindows); ++index) {
            const Made& made = kWindows[index];
            // The numbers count up with the index, so the third window has process 902 and window
            // 5002, and no two windows share one.
            AppWindow window{.pid = 900 + int(index), .bundleID = std::string("com.example.") + made.app, .appName = made.app,
                             .title = made.title, .windowID = std::uint32_t(5000 + index)};
            PanelModel::Item item{window};
            // The Mail icon is missing, so its stand-in shows the faint square.
            if (std::string(made.app) != "Mail") icons.emplace(made.app, solid(128, 128, made.colour, made.app, false));
            // Keyed by the item's id, by which the zoom view looks pictures up. Only the small
            // pictures are filled, so the zoom falls back to these.
            if (made.picture) shots.emplace(item.id(), std::make_shared<const Image>(solid(560, 350, made.colour, made.title, true)));
            // A pin number, when given, goes to the first card alone.
            cards.push_back({.item = item,
                             .title = made.title,
                             .detail = made.app,
                             .pin = pinned && int(index) == 0 ? pinned : std::nullopt});
        }
        // More than six windows are laid out for a width of 1440, fewer for 1200.
        const int columns = SwitcherMetrics::columns(int(cards.size()), count > 6 ? 1440 : 1200);
        const int rows = SwitcherMetrics::rowsNeeded(int(cards.size()), columns);
        model.setColumns(columns);
        // An empty grid still keeps one row, so the panel has a height.
        model.setRows(std::max(rows, 1));
        // At most two rows are visible: three needed rows show two, and the third is reached by
        // scrolling.
        model.setRowsShown(std::min(std::max(rows, 1), 2));
        model.setCards(std::move(cards));
        // Picks the second card, after the cards it points into are set. Callers that want another
        // one change it afterwards.
        model.setSelection(1);
        pictures.images.set(std::move(shots));
        model.setQuery(query);
    }

    // The switcher panel at the size the controller gives it.
    QWidget* panel() {
        // A single column still gets the width of two.
        const Size size = SwitcherMetrics::size(std::max(model.columns(), 2), model.rows(), model.rowsShown());
        auto* glass = new GlassView(WindowSwitcherView::kCornerRadius, this);
        glass->setFixedSize(int(size.width), int(size.height));
        auto* view = new WindowSwitcherView(model, pictures, look, nullptr, glass);
        // The rectangle is read once, so the glass must have its fixed size by now. No layout
        // follows later changes.
        view->setGeometry(glass->rect());
        return glass;
    }

    WindowSwitcherModel model;
    WindowPictures pictures;
    SwitcherLook look;
    std::map<std::string, Image> icons;
};

Sheet gridSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    auto* few = new Staged(3, 3, "");
    sheet->addRow("three windows, one pinned, the second picked", {few->panel()});
    auto* many = new Staged(12, std::nullopt, "");
    many->model.setSelection(6);
    // Index 6 is the seventh card. The offset is worked out from a grid at the top, 0, and needs
    // the columns and rows the constructor has set.
    many->model.setOffset(SwitcherMetrics::settledOffset(6, 12, many->model.columns(), many->model.viewport(), 0));
    sheet->addRow("twelve windows, scrolled to the picked one", {many->panel()});
    auto* none = new Staged(0, std::nullopt, "%s %n {}");
    sheet->addRow("nothing matches", {none->panel()});
    // The stand-ins own the views they staged.
    for (Staged* staged : {few, many, none}) {
        staged->setParent(sheet.get());
        // Hidden because it only holds data and has nothing of its own to show on the sheet.
        staged->hide();
    }
    return sheet;
}

Sheet zoomSheet(const std::string&) {
    auto sheet = std::make_unique<SnapshotSheet>();
    auto* staged = new Staged(3, std::nullopt, "");
    staged->model.setSelection(0);
    // The zoom is opened before its view exists. The view's constructor then finds it open and,
    // not being visible, jumps its tweens to 1, so the sheet shows the finished card rather than
    // an early step.
    staged->model.setZoomed(true);
    // A display of 1200 × 700 points with the panel in its middle; the zoom frame is centred on it.
    auto* display = new QWidget;
    display->setFixedSize(1200, 700);
    QWidget* panel = staged->panel();
    panel->setParent(display);
    panel->move((1200 - panel->width()) / 2, (700 - panel->height()) / 2);
    // 800 × 500 has the same 8:5 shape as the 560 × 350 pictures.
    const Size picture = SwitcherMetrics::zoomPicture({800, 500}, {1200, 700});
    const Size frame = SwitcherMetrics::zoomFrame(picture);
    staged->model.setZoomTarget(SwitcherMetrics::zoomTarget(frame, {{0, 0}, {1200, 700}}, {{0, 0}, {1200, 700}}));
    // Given in the display's coordinates, hence the panel's position is added. With the growth
    // already at 1 the card stands on its target, whatever this origin is.
    staged->model.setZoomOrigin({{double(panel->x()) + 16, double(panel->y()) + 60}, {300, 225}});
    // Created after the panel was moved into the display, so it is stacked above it.
    auto* zoom = new SwitcherZoomView(staged->model, staged->pictures, staged->look, nullptr, display);
    zoom->setGeometry(display->rect());
    sheet->addRow("zoomed on the first card", {display});
    staged->setParent(sheet.get());
    staged->hide();
    return sheet;
}

}  // namespace

void registerSwitcherSnapshots(SnapshotRegistry& registry) {
    // Only the functions are handed over; nothing is staged until one is called.
    registry.add("WindowSwitcherView", gridSheet);
    registry.add("SwitcherZoomView", zoomSheet);
}

}  // namespace norvale
