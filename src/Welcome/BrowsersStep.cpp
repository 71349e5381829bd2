/*
 * Builds the browsers step once and its tiles many times. The constructor makes the lasting parts,
 * then hands build to redraw; build reads the current setups, asks the system for the default
 * browser, lets featured choose at most four and replaces the whole row of tiles. The line for no
 * browsers, the tile row and the count line are kept and only updated.
 */
#include "Welcome/BrowsersStep.h"

#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"
#include "System/Permissions.h"
#include "ViewKit/Theme.h"
#include "Welcome/BrowserTile.h"
#include "Welcome/Entrance.h"
#include "Welcome/StepFrame.h"
#include "Welcome/WelcomeText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace norvale {

// The passes run in order of preference and add drops repeats. With browsers A to E installed, C
// running, A the default and E then C recent, the passes give C, A, E and then B, which leaves D
// out.
std::vector<BrowserSetup> BrowsersStep::featured(const std::vector<BrowserSetup>& all,
                                                 const std::optional<std::string>& defaultBrowser,
                                                 const std::vector<std::string>& recentBrowsers) {
    std::vector<BrowserSetup> chosen;
    // Both limits live here, so the passes below can offer a browser twice or after the row is
    // full without harm.
    auto add = [&chosen](const BrowserSetup& setup) {
        if (chosen.size() >= tileCount) return;
        if (std::ranges::any_of(chosen, [&](const BrowserSetup& kept) { return kept.id() == setup.id(); })) return;
        chosen.push_back(setup);
    };
    auto first = [&all](std::string_view bundleID) {
        return std::ranges::find_if(all, [bundleID](const BrowserSetup& setup) { return setup.id() == bundleID; });
    };
    for (const BrowserSetup& setup : all)
        if (setup.isRunning) add(setup);
    // The default or a recent browser may be absent from the installed list; it is then skipped,
    // as a tile needs a setup.
    if (defaultBrowser)
        if (auto found = first(*defaultBrowser); found != all.end()) add(*found);
    for (const std::string& bundleID : recentBrowsers) {
        if (chosen.size() >= tileCount) break;
        if (auto found = first(bundleID); found != all.end()) add(*found);
    }
    for (const BrowserSetup& setup : all) add(setup);
    return chosen;
}

std::string BrowsersStep::countLine(std::size_t rest) {
    if (rest == 0)
        return norvale::tr("Settings › Browsers has every one, whenever you like.",
                  "Welcome, step 3: under the tiles when every browser has one");
    return trf("{} more are set up the first time you open them. Settings › Browsers has every one.",
               "Welcome, step 3: under the tiles; the number of browsers left out", rest);
}

// Asks for the app's path first and then its bundle; if either is missing there is no default, and
// featured goes on without one.
std::optional<std::string> BrowsersStep::defaultBrowser() {
    auto& workspace = platform::workspace();
    const auto path = workspace.urlForApplicationToOpen(webAddress);
    if (!path) return std::nullopt;
    const auto bundle = workspace.bundle(*path);
    if (!bundle) return std::nullopt;
    return bundle->identifier;
}

// The watch takes the permissions from this->services because the parameter of the same name has
// already been moved from. This relies on services being declared before watch.
BrowsersStep::BrowsersStep(std::function<void()> back, std::function<void()> next, WelcomeServices services,
                           QWidget* parent)
    : QWidget(parent), services(std::move(services)), watch(this->services.permissions, this) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    empty = new WelcomeText(QString::fromStdString(norvale::tr("No browser was found. Norvale lists any app that opens web links.",
                                                      "Welcome, step 3: when no browser is installed")),
                            Font::system(14), Theme::secondary(), 1);
    column->addWidget(entrance(empty, 2));
    tileRow = new QWidget;
    tileLayout = new QHBoxLayout(tileRow);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(int(tileSpacing));
    tileLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(tileRow);
    count = new WelcomeText(QString(), Font::system(13.5), Theme::secondary(), 1);
    column->addWidget(entrance(count, 6));

    stepFrame = StepFrame::install(
        this, StepFrame::Options{
            .step = OnboardingView::Step::browsers,
            .title = norvale::tr("Allow your browsers", "Welcome, step 3: the title"),
            .text = norvale::tr("Norvale reads and switches their tabs. Allow the ones you use; the rest can wait.",
                       "Welcome, step 3: the line under the title"),
            .back = std::move(back),
            .next = StepFooter::Next{norvale::tr("Continue", "The welcome’s Continue button"), true, std::move(next)},
        },
        content);
    // Comes last because build uses the tile layout, the empty line and the count line made above.
    redraw.start(this, [this] { build(); });
}

void BrowsersStep::build() {
    const std::vector<BrowserSetup> all = BrowserSetup::all(services.permissions, services.readers);
    const std::vector<std::string> recent = services.recentBrowsers ? services.recentBrowsers() : std::vector<std::string>{};
    const std::vector<BrowserSetup> chosen = featured(all, defaultBrowser(), recent);

    // Hiding takes the old tile off screen at once, while deleteLater puts off its destruction
    // until control is back in the event loop, so a tile whose own click led to a rebuild is not
    // destroyed in the middle of its handler.
    for (BrowserTile* tile : shownTiles) {
        tileLayout->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    shownTiles.clear();
    const BrowserSetup::Stores stores{services.permissions, services.profileAccess};
    for (std::size_t index = 0; index < chosen.size(); ++index) {
        auto* tile = new BrowserTile(chosen[index], stores);
        // Orders 2 to 5 place the tiles after the frame's start and before the count line, which
        // enters at 6. The entrance is attached before the tile is shown because it starts on the
        // Show event.
        if (!built) Entrance::apply(tile, int(index) + 2);
        tileLayout->addWidget(tile, 0, Qt::AlignTop);
        shownTiles.push_back(tile);
    }
    empty->setVisible(chosen.empty());
    tileRow->setVisible(!chosen.empty());
    // With seven setups and four tiles, the line speaks of 3 more.
    count->setText(QString::fromStdString(countLine(all.size() - chosen.size())));
    // Set even when no browser was found, so tiles that turn up later appear without an entrance.
    built = true;
}

// isVisibleTo asks whether the line would show if the step did, so the answer holds while the step
// itself is hidden.
QString BrowsersStep::emptyText() const { return empty->isVisibleTo(this) ? empty->text() : QString(); }
QString BrowsersStep::countText() const { return count->text(); }

}  // namespace norvale
