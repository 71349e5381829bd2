#include "Staged/WelcomeStage.h"

#include "App/Program.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/Task.h"
#include "Runtime/TestLoop.h"
#include "Welcome/WelcomeServices.h"
#include "Welcome/WelcomeSnapshots.h"

#include <QCoreApplication>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace norvale {

namespace {

namespace fs = std::filesystem;

// The scene's Mac in a home of its own, read once for the process, with the program's parts built over
// it: every picture of one run shares them.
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
        program = std::make_unique<Program>();
        program->permissions.update();
        // The browsers step lists the browsers of the tabs read.
        spawn(program->tabs.refresh());
        if (auto* still = dynamic_cast<TestLoop*>(&MainLoop::current())) still->runUntilIdle();
        QCoreApplication::processEvents();
        return true;
    }

    fs::path home = fs::temp_directory_path() / ("norvale-welcome-snapshot-" + std::to_string(::getpid()));
    std::unique_ptr<sim::SimMac> mac;
    // The program's parts as the start-up builds them, which the welcome window's services read.
    std::unique_ptr<Program> program;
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
