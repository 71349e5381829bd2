/*
 * Works out what each installed browser still needs, as rows for a screen. `all` gathers readings
 * from detection, the registry, the permission states and the running processes, and passes them
 * to `make`, which reads no store itself. `all` then adds the folder flags from the browser's
 * source and sorts the rows. The questions a row answers afterwards rest on its own fields, so
 * they don't change until the list is built again.
 */
#include "Browsers/BrowserSetup.h"

#include "Foundation/Text.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"
#include "Runtime/Task.h"

#include <algorithm>
#include <utility>

namespace norvale {

namespace {

bool runs(const std::string& bundleID) {
    // An entry marked terminated doesn't count, so a list holding nothing else gives false, as an
    // empty one does.
    auto apps = platform::workspace().runningApplications(bundleID);
    return std::ranges::any_of(apps, [](const RunningApplication& app) { return !app.terminated; });
}

// The path and the kind are taken by value because the coroutine goes on after the setup that
// started it may be gone. The tracker is held by reference and has to outlive the wait.
Task<void> openThenAsk(std::string applicationPath, BrowserKind kind, Permissions& permissions) {
    Future<void> opened;
    // In the background, so the program keeps the focus while the browser starts.
    platform::workspace().openApplication(applicationPath, OpenConfiguration{.activates = false},
                                          [opened](std::optional<OpenError>) mutable { opened.resolve(); });
    co_await opened;
    co_await sleepContinuous(BrowserSetup::kOpenWait);
    permissions.ask(std::move(kind));
}

}  // namespace

bool BrowserSetup::needsAction() const {
    // An empty state means Automation doesn't apply and asks for nothing, while `unknown` and
    // `notRunning` both count as not yet allowed.
    if (automation && *automation != Permissions::Automation::allowed) return true;
    return folderNeeded && !folderReads;
}

bool BrowserSetup::showsFolderLine() const {
    return folderNeeded && !folderReads && automation == Permissions::Automation::allowed;
}

std::optional<std::string> BrowserSetup::line() const {
    // Has to come before the switch: `make` gives a browser without a kind the windows family,
    // whose line would otherwise be shown for it.
    if (!isKnown) return tr("Set up the first time it runs.", "A browser not met yet");
    switch (kind.family) {
    case BrowserKind::Family::chromium:
    case BrowserKind::Family::arc:
    case BrowserKind::Family::webkit: return std::nullopt;
    case BrowserKind::Family::firefox:
        return tr("Its tabs are read from the browser itself; nothing to allow.",
                  "What Norvale does with a Firefox-like browser");
    case BrowserKind::Family::windows:
        return tr("Its windows only; its tabs stay its own.", "What Norvale does with a browser with no dictionary");
    }
    return std::nullopt;
}

void BrowserSetup::openAndAllow(Permissions& permissions) const { spawn(openThenAsk(installed.url, kind, permissions)); }

BrowserSetup BrowserSetup::make(const BrowserDetection::Installed& installed, const std::optional<BrowserKind>& kind,
                                bool known, bool running, std::optional<Permissions::Automation> stored) {
    BrowserSetup setup{.installed = installed, .isRunning = running};
    if (!kind) {
        // A browser the catalogue hasn't met: it is read by its windows until detection settles it.
        setup.kind = BrowserKind{installed.bundleID, installed.name, std::nullopt, BrowserKind::Family::windows,
                                 std::nullopt};
        return setup;
    }
    setup.kind = *kind;
    setup.isKnown = known;
    // A stored state wins even when the browser isn't running. Without one, a running browser gets
    // `unknown` and a stopped one `notRunning`; for browsers not driven by Apple events the field
    // stays empty.
    if (known && kind->usesAppleScript())
        setup.automation = stored.value_or(running ? Permissions::Automation::unknown : Permissions::Automation::notRunning);
    return setup;
}

void BrowserSetup::sort(std::vector<BrowserSetup>& setups) {
    std::ranges::stable_sort(setups, [](const BrowserSetup& left, const BrowserSetup& right) {
        if (left.isRunning != right.isRunning) return left.isRunning;
        return text::finderCompare(left.installed.name, right.installed.name) < 0;
    });
}

std::vector<BrowserSetup> BrowserSetup::all(Permissions& permissions, const Readers& readers) {
    // Both are read through observation, so a screen building its rows from here is rebuilt when a
    // permission changes or a dictionary is read.
    const Permissions::AutomationStates& states = permissions.automation();
    const BrowserDetection::Dictionaries& dictionaries = readers.detection.dictionaries();

    std::vector<BrowserSetup> setups;
    for (const auto& installed : readers.detection.installed()) {
        std::optional<BrowserKind> kind = readers.registry.kind(installed.bundleID);
        // Counts only when the registry also gives a kind: without one `make` returns early and
        // the setup stays unknown, whatever this says.
        bool known = BrowserRegistry::isKnown(installed.bundleID) || dictionaries.contains(installed.bundleID);
        std::optional<Permissions::Automation> stored;
        if (auto found = states.find(installed.bundleID); found != states.end()) stored = found->second;
        BrowserSetup setup = make(installed, kind, known, runs(installed.bundleID), stored);

        // Calling an empty std::function would throw, so it is tested first. When this block is
        // skipped, or the source has no folder side, both folder flags stay false and the row asks
        // for no folder.
        if (setup.isKnown && readers.source) {
            std::shared_ptr<BrowserSource> source = readers.source(setup.kind);
            if (FolderBacked* folderBacked = source ? source->folderBacked() : nullptr) {
                setup.folderNeeded = folderBacked->dataRoot().has_value();
                setup.folderReads = folderBacked->canReadProfiles();
            }
        }
        setups.push_back(std::move(setup));
    }
    sort(setups);
    return setups;
}

}  // namespace norvale
