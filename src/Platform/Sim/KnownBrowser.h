#pragma once

// The browsers the simulated Mac can install, as the apps themselves present them: the name the app
// goes by, what its window titles end with, and where it keeps its data. The simulation keeps this table
// of its own, apart from the program's catalogue, so that a mistake in the catalogue shows up as a
// difference a test can see instead of being mirrored by the simulation.

#include <optional>
#include <string>
#include <string_view>

namespace norvale::sim {

struct KnownBrowser {
    std::string name;                       // "Chrome"
    std::string titleName;                  // "Google Chrome": what its window titles end with
    std::optional<std::string> dataFolder;  // under Application Support, when it keeps one there

    // The row for a bundle identifier, or none for a browser the simulation does not know.
    static std::optional<KnownBrowser> find(std::string_view bundleIdentifier);
};

}  // namespace norvale::sim
