#pragma once

// The simulated Mac as a whole, for composition roots and tests: the desktop, a home folder with the
// usual Library folders, every simulated service, and the platform registry that holds them all.
//
//   sim::SimMac mac(temporaryHome);
//   mac.loadScene(scene);
//   mac.install();   // program code now reaches the simulation through `platform::...`

#include "Platform/Platform.h"
#include "Platform/Sim/SimAccessibility.h"
#include "Platform/Sim/SimApplication.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimEvents.h"
#include "Platform/Sim/SimHotKeys.h"
#include "Platform/Sim/SimScene.h"
#include "Platform/Sim/SimScreens.h"
#include "Platform/Sim/SimSceneBrowsers.h"
#include "Platform/Sim/SimScripting.h"
#include "Platform/Sim/SimServices.h"
#include "Platform/Sim/SimWindowServer.h"
#include "Platform/Sim/SimWorkspace.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace norvale::sim {

class SimMac {
public:
    // `home` defaults to `defaultHome()`. The Library folders are made when missing.
    explicit SimMac(std::optional<std::filesystem::path> home = std::nullopt);
    // Leaves the registry and the home folder of the process as they were before `install`.
    ~SimMac();
    SimMac(const SimMac&) = delete;
    SimMac& operator=(const SimMac&) = delete;

    // A home of the simulation's own, kept between runs: "$XDG_DATA_HOME/norvale/SimHome" (or
    // "~/.local/share/norvale/SimHome").
    static std::filesystem::path defaultHome();

    // A Mac with the scene in the file loaded, or what was wrong with it.
    static std::expected<std::unique_ptr<SimMac>, SceneFailure> fromSceneFile(
        const std::filesystem::path& file, std::optional<std::filesystem::path> home = std::nullopt);

    std::expected<void, SceneFailure> loadScene(const nlohmann::json& scene);
    std::expected<void, SceneFailure> loadSceneText(std::string_view text);
    std::expected<void, SceneFailure> loadDefaultScene();
    // The last scene loaded, for the parts that read their own keys of it ("browsers").
    const nlohmann::json& scene() const { return loadedScene; }

    // Makes this Mac the process's platform, and its home the process's home folder.
    void install();

    SimDesktop& desktop() { return desk; }
    SimServices& services() { return serviceSet; }
    SimScripting& scripting() { return scriptingService; }
    // The simulated browsers the scene's "browsers" list started, in its order.
    const SimSceneBrowsers::Browsers& browsers() const { return sceneBrowsers; }
    Platform& platform() { return registry; }
    const std::filesystem::path& home() const { return homeFolder; }

private:
    std::filesystem::path homeFolder;
    SimDesktop desk;
    SimApplication applicationService;
    SimWorkspace workspaceService;
    SimWindowServer windowServerService;
    SimAccessibility accessibilityService;
    SimScreens screensService;
    SimEvents eventsService;
    SimHotKeys hotKeysService;
    SimServices serviceSet;
    SimScripting scriptingService;
    // After the desktop and the scripting registry: the browsers go first when the Mac goes.
    SimSceneBrowsers::Browsers sceneBrowsers;
    Platform registry;
    nlohmann::json loadedScene = nlohmann::json::object();
    bool installed = false;
};

}  // namespace norvale::sim
