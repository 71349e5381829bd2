/*
 * Draws the strip for snapshots without a desktop: a real chain is fed made-up windows through its
 * lookups, and the strip reads that chain as it would in the program. Each sample takes its size
 * from the chain's own frame rule, then fills itself with glass holding the strip. The icons are
 * painted here as well, and one app name is left without an icon to show a cell with no picture.
 */
#include "Switcher/Views/ChainIndicatorSnapshots.h"

#include "Model/AppWindow.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Switcher/Views/ChainIndicator.h"
#include "Switcher/WindowChain.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/SnapshotSheet.h"

#include <QPainter>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace norvale {

namespace {

// Made-up apps' icons: a coloured disc with the app's initial.
std::optional<QImage> roundel(const PanelModel::Item& item) {
    const auto* app = item.as<AppWindow>();
    if (!app || app->appName == "Nameless") return std::nullopt;
    static const QColor colours[] = {QColor(42, 120, 214), QColor(255, 159, 10), QColor(229, 56, 59),
                                     QColor(30, 142, 90), QColor(142, 68, 173)};
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The samples use the window's index as its process number, so the colours repeat every five:
    // 7 % 5 = 2 gives the third one.
    painter.setBrush(colours[std::size_t(app->pid) % std::size(colours)]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QString::fromStdString(app->appName.substr(0, 1)));
    return image;
}

// A chain of `count` windows side by side on one 1440-point display, the one at `front` in front, drawn
// in its panel's glass at the size the chain gives it.
class Strip : public QWidget {
public:
    // front must be below count, and names must not be empty: both are used as they come to reach
    // into the lists.
    Strip(std::size_t count, std::size_t front, const std::vector<std::string>& names)
        : chain(WindowChain::Lookups::none()) {
        std::vector<PanelModel::Item> rows;
        std::vector<WindowChain::ScreenWindow> shown;
        for (std::size_t i = 0; i < count; ++i) {
            const auto number = std::uint32_t(100 + i);
            const Rect frame{{double(20 + i * 10), 40}, {600, 400}};
            const std::string name = names[i % names.size()];
            rows.push_back(PanelModel::Item{AppWindow{.pid = std::int32_t(i), .bundleID = "com.example." + name,
                                                      .appName = name, .title = name, .windowID = number,
                                                      .frame = frame}});
            shown.push_back({.id = number, .pid = std::int32_t(i), .frame = frame, .title = name});
        }
        // Brings the front window to the head and leaves the others in order: five windows with
        // front 2 become 2, 0, 1, 3, 4.
        std::rotate(shown.begin(), shown.begin() + std::ptrdiff_t(front), shown.begin() + std::ptrdiff_t(front) + 1);
        // The lookups hold their own copies, because the lists end with this constructor while the
        // chain lives on.
        chain.rows = [rows] { return rows; };
        chain.onScreen = [shown] { return shown; };
        chain.readAll = [shown] { return shown; };
        chain.displays = [] { return std::vector<Rect>{{{0, 0}, {1440, 900}}}; };
        chain.frontPID = [front] { return std::optional<std::int32_t>(std::int32_t(front)); };
        chain.scope();

        // Only the size of this frame is used, so where the rule puts it on the made-up screen
        // does not matter.
        const Rect frame = WindowChain::indicatorFrame(Rect{{0, 0}, {chain.width(), 900}}, count);
        setFixedSize(int(frame.size.width), int(frame.size.height));
        auto* glass = new GlassView(ChainIndicator::kCornerRadius, this);
        glass->setGeometry(rect());
        auto* layout = new QVBoxLayout(glass);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ChainIndicator(chain, glass, &roundel));
    }

private:
    WindowChain chain;
};

std::unique_ptr<QWidget> indicatorSheet(const std::string&) {
    const std::vector<std::string> apps{"Notes", "Mail", "Finder", "Terminal", "Photos"};
    auto sheet = std::make_unique<SnapshotSheet>();
    sheet->addRow("1 stop", {new Strip(1, 0, apps)});
    sheet->addRow("5, third current", {new Strip(5, 2, apps)});
    sheet->addRow("12, first current", {new Strip(12, 0, apps)});
    // The second of three windows is in front and bears the name that gets no icon, so the
    // highlight stands alone in its cell.
    sheet->addRow("no icon, current", {new Strip(3, 1, {"Notes", "Nameless", "Mail"})});
    return sheet;
}

}  // namespace

void registerChainIndicatorSnapshots(SnapshotRegistry& registry) { registry.add("ChainIndicator", &indicatorSheet); }

}  // namespace norvale
