/*
 * Assembles a whole simulated Mac around one desktop and one home folder. The constructor connects
 * the services to a registry, loadScene fills them from a scene, and install makes the registry
 * the program's platform. The registry points into this object, so the object must live as long as
 * the platform is in use.
 */
#include "Platform/Sim/SimMac.h"

#include "Foundation/Files.h"
#include "Platform/Sim/SimSceneServices.h"

#include <cstdlib>

namespace norvale::sim {

namespace {

// Runs while the home folder member is being initialized, so these folders are attempted before
// the constructor's body. Errors are ignored; folders already there are no error.
std::filesystem::path prepared(std::filesystem::path home) {
    std::error_code error;
    for (const char* folder : {"Library/Application Support", "Library/Preferences", "Library/Logs"})
        std::filesystem::create_directories(home / folder, error);
    return home;
}

}  // namespace

// An environment variable that is set but empty counts as unset, and the next choice is tried.
std::filesystem::path SimMac::defaultHome() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "norvale" / "SimHome";
    if (const char* user = std::getenv("HOME"); user && *user)
        return std::filesystem::path(user) / ".local" / "share" / "norvale" / "SimHome";
    return std::filesystem::temp_directory_path() / "norvale-SimHome";
}

SimMac::SimMac(std::optional<std::filesystem::path> home)
    : homeFolder(prepared(home.value_or(defaultHome()))),
      applicationService(desk),
      workspaceService(desk),
      windowServerService(desk),
      accessibilityService(desk),
      screensService(desk),
      eventsService(desk),
      hotKeysService(desk),
      serviceSet(desk, homeFolder),
      scriptingService(desk) {
    desk.keepBundlesOnDisk(homeFolder);
    registry.application = &applicationService;
    registry.workspace = &workspaceService;
    registry.windowServer = &windowServerService;
    registry.accessibility = &accessibilityService;
    registry.screens = &screensService;
    registry.events = &eventsService;
    registry.hotKeys = &hotKeysService;
    serviceSet.fill(registry);
    scriptingService.fill(registry);
}

SimMac::~SimMac() {
    // An object that wasn't installed leaves the platform and home of another one alone.
    if (!installed) return;
    Platform::install(nullptr);
    files::setHome(std::nullopt);
}

std::expected<std::unique_ptr<SimMac>, SceneFailure> SimMac::fromSceneFile(const std::filesystem::path& file,
                                                                           std::optional<std::filesystem::path> home) {
    // Read first, so a bad scene file fails before a home folder is prepared.
    auto scene = SimScene::read(file);
    if (!scene) return std::unexpected(scene.error());
    auto mac = std::make_unique<SimMac>(std::move(home));
    if (auto loaded = mac->loadScene(*scene); !loaded) return std::unexpected(loaded.error());
    return mac;
}

std::expected<void, SceneFailure> SimMac::loadScene(const nlohmann::json& scene) {
    // Browsers of the previous scene go before the desktop is loaded again, and the new ones come
    // last, as they need desktop, scripting and home. A failure on the way leaves no browsers,
    // while the parts already loaded stay.
    sceneBrowsers.clear();
    auto loaded = SimScene::load(scene, desk, homeFolder);
    if (!loaded) return loaded;
    if (auto kept = SimSceneServices::load(scene, serviceSet); !kept) return kept;
    auto browsers = SimSceneBrowsers::load(desk, scriptingService, homeFolder, scene);
    if (!browsers) return std::unexpected(browsers.error());
    sceneBrowsers = std::move(*browsers);
    // Starting the browsers is part of setting up, not something the program caused.
    desk.clearJournal();
    desk.clearCalls();
    // Reached only on full success, so after a failure this still holds the earlier scene.
    loadedScene = scene;
    return {};
}

std::expected<void, SceneFailure> SimMac::loadSceneText(std::string_view text) {
    auto scene = SimScene::parse(text);
    if (!scene) return std::unexpected(scene.error());
    return loadScene(*scene);
}

std::expected<void, SceneFailure> SimMac::loadDefaultScene() { return loadSceneText(SimScene::defaultSceneText()); }

void SimMac::install() {
    Platform::install(&registry);
    files::setHome(homeFolder.string());
    // Tells the destructor to undo both settings.
    installed = true;
}

}  // namespace norvale::sim
