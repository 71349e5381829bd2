#pragma once

// The application icons that stand for browsers throughout the program: the panel's rows and actions
// menu, the switcher's cards, the settings and welcome windows. An icon, once found, is kept for the
// life of the process, so a view that asks each time it is built costs one lookup per browser. A browser
// that can't be found is not remembered: one installed later shows at the next request. Main thread only.

#include "Tab/BrowserKind.h"
#include "Platform/Image.h"
#include "Platform/Workspace.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace norvale {

class BrowserIcons {
public:
    // Over the platform's workspace as installed when a lookup is made.
    static BrowserIcons& shared();
    explicit BrowserIcons(std::function<Workspace&()> workspace);
    BrowserIcons(const BrowserIcons&) = delete;
    BrowserIcons& operator=(const BrowserIcons&) = delete;

    // The icon of the application with the kind's bundle identifier; none when no such app is installed.
    std::optional<Image> icon(const BrowserKind& kind);

private:
    std::function<Workspace&()> workspace;
    std::map<std::string, Image, std::less<>> cache;
};

}  // namespace norvale
