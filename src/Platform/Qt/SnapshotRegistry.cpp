#include "Platform/Qt/SnapshotRegistry.h"

#include "Platform/Qt/QtAppearance.h"
#include "Runtime/TestLoop.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace norvale {

namespace {
constexpr double scale = 2;

QImage draw(QWidget& view, Appearance appearance) {
    QtAppearance::setAppearance(&view, appearance);
    // Never shown: laying the view out is enough to draw it.
    view.adjustSize();
    QImage image(QSize(int(view.width() * scale), int(view.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
}  // namespace

SnapshotRegistry& SnapshotRegistry::shared() {
    static SnapshotRegistry registry;
    return registry;
}

void SnapshotRegistry::add(std::string name, Builder builder) { builders[std::move(name)] = std::move(builder); }

std::vector<std::string> SnapshotRegistry::names() const {
    std::vector<std::string> list;
    for (const auto& entry : builders) list.push_back(entry.first);
    return list;
}

std::unique_ptr<QWidget> SnapshotRegistry::build(const std::string& name, const std::string& scene) const {
    const auto found = builders.find(name);
    if (found == builders.end()) return nullptr;
    return found->second(scene);
}

std::expected<void, std::string> SnapshotRegistry::render(const std::string& name, const std::string& outPath,
                                                          const std::string& scene) const {
    const auto found = builders.find(name);
    if (found == builders.end()) {
        std::string known;
        for (const auto& entry : builders) known += (known.empty() ? "" : ", ") + entry.first;
        return std::unexpected(fmt::format("no view named \"{}\"; known views: {}", name, known));
    }
    std::unique_ptr<QWidget> light = build(name, scene);
    std::unique_ptr<QWidget> dark = build(name, scene);
    if (!light || !dark) return std::unexpected(fmt::format("the view \"{}\" could not be built", name));
    QImage left = draw(*light, Appearance::aqua);
    QImage right = draw(*dark, Appearance::darkAqua);
    // The sheet is laid out in pixels.
    left.setDevicePixelRatio(1);
    right.setDevicePixelRatio(1);

    QImage sheet(QSize(left.width() + right.width(), std::max(left.height(), right.height())),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        QPainter painter(&sheet);
        painter.drawImage(QPoint(0, 0), left);
        painter.drawImage(QPoint(left.width(), 0), right);
    }
    if (!sheet.save(QString::fromStdString(outPath), "PNG"))
        return std::unexpected(fmt::format("could not write \"{}\"", outPath));
    return {};
}

int runSnapshot(const std::string& view, const std::string& outPath, const std::string& scene) {
    std::unique_ptr<QApplication> ownApplication;
    if (!QApplication::instance()) {
        // Drawing for a PNG needs no display, and must not open a window on one that is there.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "norvale";
        static char* argv[] = {name, nullptr};
        ownApplication = std::make_unique<QApplication>(argc, argv);
    }
    // Views start timers and post work as they are built; a drawing needs none of it to run, so a loop
    // on virtual time stands in when the program has none yet.
    std::unique_ptr<TestLoop> stillTime;
    if (!MainLoop::isInstalled()) stillTime = std::make_unique<TestLoop>();
    const auto written = SnapshotRegistry::shared().render(view, outPath, scene);
    if (!written) {
        std::fprintf(stderr, "norvale: %s\n", written.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace norvale
