#include "Staged/ActionsMenuSnapshots.h"

#include "Panel/PanelMetrics.h"
#include "Panel/PanelModel.h"
#include "Panel/Views/ActionsMenuView.h"
#include "Panel/Views/PanelTextWidths.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Staged/PanelWorld.h"
#include "ViewKit/GlassView.h"
#include "ViewKit/SnapshotSheet.h"

#include <QVBoxLayout>

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace norvale {

namespace {

namespace fs = std::filesystem;

// A simulated Mac with no browser running, one saved window, and a panel model over stores of its own.
// The light and the dark picture share it, since only one platform can be installed at a time.
class MenuWorld {
public:
    static std::shared_ptr<MenuWorld> shared() {
        static std::weak_ptr<MenuWorld> current;
        if (auto alive = current.lock()) return alive;
        auto made = std::make_shared<MenuWorld>();
        current = made;
        return made;
    }

    MenuWorld()
        : home(fs::temp_directory_path() / ("norvale-menu-snapshot-" + std::to_string(getpid()))),
          mac(makeMac(home)), world(std::make_unique<PanelWorld>(*mac, home)) {
        world->saved.add(SavedWindow{.name = "Trip planning",
                                     .browser = "com.google.Chrome",
                                     .tabs = {{"Flights", "https://flights.test/"}, {"Hotels", "https://hotels.test/"}},
                                     .savedAt = 1.7e9});
    }
    ~MenuWorld() {
        world.reset();
        mac.reset();
        std::error_code error;
        fs::remove_all(home, error);
    }

    PanelModel& model() { return *world->model; }
    std::shared_ptr<PanelModel> sharedModel() { return world->model; }

    // The model with the saved window's row selected and its menu open.
    std::shared_ptr<PanelModel> savedWindowMenu() {
        std::int64_t index = 0;
        for (const auto& section : model().sections())
            for (const auto& row : section.items) {
                if (row.as<SavedWindow>()) {
                    model().setSelection(index);
                    model().toggleActions();
                    return world->model;
                }
                ++index;
            }
        return world->model;
    }

    PanelTextWidths widths;

private:
    static std::unique_ptr<sim::SimMac> makeMac(const fs::path& home) {
        fs::create_directories(home);
        auto mac = std::make_unique<sim::SimMac>(home);
        mac->install();
        return mac;
    }

    fs::path home;
    std::unique_ptr<sim::SimMac> mac;
    std::unique_ptr<PanelWorld> world;
};

// The menu as its child panel draws it: the view on the panel's glass, as large as the controller makes it.
QWidget* menuOnGlass(std::shared_ptr<PanelModel> model, const TextWidths& widths) {
    auto* glass = new GlassView(16);
    auto* fill = new QVBoxLayout(glass);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* view = new ActionsMenuView(std::move(model), widths, glass);
    fill->addWidget(view);
    glass->setFixedSize(int(view->menuWidth()), int(PanelMetrics::menuHeight(view->lines().size())));
    return glass;
}

// A sheet whose views go before the simulated Mac and the model they read.
class MenuSheet : public SnapshotSheet {
public:
    ~MenuSheet() override {
        for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    }

    std::shared_ptr<MenuWorld> world = MenuWorld::shared();
};

std::unique_ptr<QWidget> actionsMenuSheet(const std::string&) {
    auto sheet = std::make_unique<MenuSheet>();
    MenuWorld& world = *sheet->world;
    sheet->addRow("Saved window", {menuOnGlass(world.savedWindowMenu(), world.widths)});
    world.model().setActionsOpen(false);
    sheet->addRow("Nothing to do", {menuOnGlass(world.sharedModel(), world.widths)});
    return sheet;
}

}  // namespace

void registerActionsMenuSnapshots(SnapshotRegistry& registry) { registry.add("ActionsMenuView", actionsMenuSheet); }

}  // namespace norvale
