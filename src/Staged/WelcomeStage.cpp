#include "Staged/WelcomeStage.h"

#include "Model/TabStore.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/Task.h"
#include "Runtime/TestLoop.h"
#include "System/Permissions.h"
#include "Views/Welcome/WelcomeServices.h"
#include "Views/Welcome/WelcomeSnapshots.h"

#include <QCoreApplication>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace norvale {

namespace {

namespace fs = std::filesystem;

// The scene's Mac in a home of its own, read once for the process: the process's stores are made over the
// first simulated Mac installed, so every picture of one run shares it, and it outlives them.
class WelcomeStage {
public:
    static bool ready(const std::string& scene) {
        static std::unique_ptr<WelcomeStage> stage;
        if (!stage) {
            stage = std::make_unique<WelcomeStage>();
            if (!stage->start(scene)) stage.reset();
        }
        return stage != nullptr;
    }

    ~WelcomeStage() {
        std::error_code error;
        fs::remove_all(home, error);
    }

private:
    bool start(const std::string& scene) {
        if (!scene.empty()) {
            auto loaded = sim::SimMac::fromSceneFile(scene, home);
            if (!loaded) return false;
            mac = std::move(*loaded);
        } else {
            mac = std::make_unique<sim::SimMac>(home);
            if (!mac->loadDefaultScene()) return false;
        }
        mac->install();
        Permissions::shared().update();
        // The browsers step lists the browsers of the tabs read.
        spawn(TabStore::shared().refresh());
        if (auto* still = dynamic_cast<TestLoop*>(&MainLoop::current())) still->runUntilIdle();
        QCoreApplication::processEvents();
        return true;
    }

    fs::path home = fs::temp_directory_path() / ("norvale-welcome-snapshot-" + std::to_string(::getpid()));
    std::unique_ptr<sim::SimMac> mac;
};

}  // namespace

void registerStagedWelcomeSnapshots(SnapshotRegistry& registry) {
    auto welcome = std::make_shared<SnapshotRegistry>();
    registerWelcomeSnapshots(*welcome, [] { return WelcomeServices::shared(); });
    for (const std::string& name : welcome->names()) {
        registry.add(name, [welcome, name](const std::string& scene) -> std::unique_ptr<QWidget> {
            if (!WelcomeStage::ready(scene)) return nullptr;
            return welcome->build(name, scene);
        });
    }
}

}  // namespace norvale
