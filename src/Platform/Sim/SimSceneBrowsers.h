#pragma once

// The "browsers" list of a scene: each object names its family ("chromium", "arc", "webkit", "firefox",
// "windows") and is handed to that family's simulated browser.

#include "Platform/Sim/SimBrowser.h"
#include "Platform/Sim/SimScene.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <memory>
#include <vector>

namespace norvale::sim {

class SimSceneBrowsers {
public:
    using Browsers = std::vector<std::unique_ptr<SimBrowser>>;

    static std::expected<Browsers, SceneFailure> load(SimDesktop& desktop, SimScripting& scripting,
                                                      const std::filesystem::path& home, const nlohmann::json& scene);
};

}  // namespace norvale::sim
