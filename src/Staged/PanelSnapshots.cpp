#include "Staged/PanelSnapshots.h"

#include "App/Program.h"
#include "Panel/PanelModel.h"
#include "Panel/Views/AccountChips.h"
#include "Panel/Views/DestinationList.h"
#include "Panel/Views/SwitcherView.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/Task.h"
#include "Runtime/TestLoop.h"
#include "ViewKit/GlassView.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

namespace norvale {

namespace {

// The scene's desktop, read once for the process, with the program's parts built over it: every picture
// of one run shares them.
class PanelStage {
public:
    static PanelStage* shared(const std::string& scene) {
        static std::unique_ptr<PanelStage> stage;
        if (!stage) {
            stage = std::make_unique<PanelStage>();
            if (!stage->start(scene)) stage.reset();
        }
        return stage.get();
    }

    bool start(const std::string& scene) {
        if (!scene.empty()) {
            auto loaded = sim::SimMac::fromSceneFile(scene);
            if (!loaded) return false;
            mac = std::move(*loaded);
        } else {
            mac = std::make_unique<sim::SimMac>();
            if (!mac->loadDefaultScene()) return false;
        }
        mac->install();
        program = std::make_unique<Program>();
        program->appWindows.start();
        spawn(program->tabs.refresh());
        settle();
        return true;
    }

    std::shared_ptr<PanelModel> model() { return program->panel.model; }

    SwitcherView::Parts parts(QWidget* host) {
        return SwitcherView::Parts{.model = model(),
                                   .store = program->tabs,
                                   .favicons = program->favicons,
                                   .pins = program->pins,
                                   .installed = program->installed,
                                   .measure = program->measure,
                                   .fit = [host](double height, bool) { host->setFixedHeight(int(height)); },
                                   .openPermissions = {}};
    }

    // Runs what was posted, and waits for the browsers' answers, on the still loop the snapshot command
    // draws on; the views then catch up with what the model was told.
    static void settle() {
        if (auto* still = dynamic_cast<TestLoop*>(&MainLoop::current())) still->runUntilIdle();
        QCoreApplication::processEvents();
    }

private:
    std::unique_ptr<sim::SimMac> mac;
    // The program's parts as the start-up builds them, over the scene's Mac.
    std::unique_ptr<Program> program;
};

// The panel as it shows: the glass with the search view over it, 750 points wide and as high as the view
// asks.
std::unique_ptr<QWidget> panel(const std::string& scene, PanelModel::Mode mode, std::string query) {
    auto* stage = PanelStage::shared(scene);
    if (!stage) return nullptr;
    auto model = stage->model();
    model->reset();
    model->setMode(mode);
    model->setQuery(std::move(query));
    auto glass = std::make_unique<GlassView>(SwitcherView::kCornerRadius);
    glass->setFixedWidth(750);
    auto* stack = new QVBoxLayout(glass.get());
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(new SwitcherView(stage->parts(glass.get()), glass.get()));
    PanelStage::settle();
    return glass;
}

std::unique_ptr<QWidget> chips(const std::string& scene) {
    auto* stage = PanelStage::shared(scene);
    if (!stage) return nullptr;
    auto model = stage->model();
    model->reset();
    if (!model->chips().empty()) model->choose(model->chips().front());
    auto glass = std::make_unique<GlassView>(16);
    glass->setFixedSize(750, 44);
    auto* stack = new QVBoxLayout(glass.get());
    stack->setContentsMargins(0, 8, 0, 8);
    stack->addWidget(new AccountChips(model, [] {}, glass.get()));
    PanelStage::settle();
    return glass;
}

std::unique_ptr<QWidget> destinations(const std::string& scene) {
    auto* stage = PanelStage::shared(scene);
    if (!stage) return nullptr;
    auto model = stage->model();
    model->reset();
    std::vector<PanelModel::Destination> listed;
    if (auto row = model->selected()) listed = model->destinations(*row);
    auto glass = std::make_unique<GlassView>(26);
    glass->setFixedSize(750, 300);
    auto* stack = new QVBoxLayout(glass.get());
    stack->setContentsMargins(0, 8, 0, 0);
    stack->addWidget(new DestinationList(model, listed, glass.get()));
    PanelStage::settle();
    return glass;
}

}  // namespace

void registerPanelSnapshots(SnapshotRegistry& registry) {
    using Mode = PanelModel::Mode;
    const std::pair<const char*, Mode> modes[] = {{"all", Mode::all},
                                                  {"bySite", Mode::bySite},
                                                  {"byWindow", Mode::byWindow},
                                                  {"byApp", Mode::byApp},
                                                  {"saved", Mode::saved}};
    for (const auto& [name, mode] : modes)
        registry.add(std::string("SwitcherView.") + name, [mode](const std::string& scene) { return panel(scene, mode, ""); });
    registry.add("SwitcherView.query", [](const std::string& scene) { return panel(scene, Mode::all, "doc"); });
    // The Saved mode offers no web search, so a query that finds nothing leaves the panel empty.
    registry.add("SwitcherView.empty", [](const std::string& scene) { return panel(scene, Mode::saved, "zzqx"); });
    registry.add("AccountChips", chips);
    registry.add("DestinationList", destinations);
}

}  // namespace norvale
