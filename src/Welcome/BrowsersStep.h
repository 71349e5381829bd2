#pragma once

// The welcome's third step: at most four of the installed browsers as tiles, each with what it still
// needs, chosen in a fixed order of preference (running, the default browser, the browsers of recently
// used tabs, then the rest); the others are only counted and left to the settings. While the step is
// on screen the permission states are read once a second, and the tiles follow the user's grants.

#include "Browsers/BrowserSetup.h"
#include "Welcome/PermissionWatch.h"
#include "Welcome/Redraw.h"
#include "Welcome/WelcomeServices.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;

namespace norvale {

class BrowserTile;
class StepFrame;
class WelcomeText;

class BrowsersStep : public QWidget {
    Q_OBJECT
public:
    static constexpr std::size_t tileCount = 4;
    static constexpr double tileSpacing = 16;
    // Any https address does: the system answers with the app it would open web links in.
    static constexpr const char* webAddress = "https://example.com";

    BrowsersStep(std::function<void()> back, std::function<void()> next, WelcomeServices services,
                 QWidget* parent = nullptr);

    // At most four of `all`, never two with the same bundle identifier: the running ones in the order
    // of `all`, the default browser, the browsers of the tabs most recently used first, then the rest.
    static std::vector<BrowserSetup> featured(const std::vector<BrowserSetup>& all,
                                              const std::optional<std::string>& defaultBrowser,
                                              const std::vector<std::string>& recentBrowsers);
    // The line under the tiles, for the number of browsers left out.
    static std::string countLine(std::size_t rest);
    // The bundle identifier of the app the system opens https addresses with, none when there is none.
    static std::optional<std::string> defaultBrowser();

    const std::vector<BrowserTile*>& tiles() const { return shownTiles; }
    QString emptyText() const;
    QString countText() const;
    StepFrame* frame() const { return stepFrame; }

private:
    void build();

    WelcomeServices services;
    PermissionWatch watch;
    Redraw redraw;
    // Tiles built again while the step is up are simply there; only the first ones enter.
    bool built = false;
    StepFrame* stepFrame;
    QWidget* tileRow;
    QHBoxLayout* tileLayout;
    WelcomeText* empty;
    WelcomeText* count;
    std::vector<BrowserTile*> shownTiles;
};

}  // namespace norvale
