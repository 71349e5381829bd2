/*
 * Wires the panel's stores to one another and to the simulated Mac, and hands them all to
 * PanelModel::make as the last step. Members are built in the order the header declares them,
 * whatever the order written here, so a store may take only those declared above it. The simulated
 * Mac must be installed as the platform beforehand, because the application, workspace and
 * pasteboard come from platform-wide calls and not from `mac`.
 */
#include "Staged/PanelWorld.h"

#include "Platform/Platform.h"
#include "Platform/Sim/SimServices.h"
#include "System/CheckRun.h"
#include "System/UserDefaults.h"

namespace norvale {

// `history` and `apps` are missing from this list because the header gives them initialisers;
// being declared above `model`, they are ready when it is made. The callbacks for profile access
// keep `this`, so the object must stay at one address.
PanelWorld::PanelWorld(sim::SimMac& mac, const std::filesystem::path& home)
    : permissions(registry, CheckRun::picturesAllowed),
      closedTabs(UserDefaults::app()),
      store(registry, detection, permissions, TabStore::makeSource, accounts, closedTabs),
      pins(UserDefaults::app()),
      saved((home / "saved-windows.json").string()),
      // Nothing is installed but what the simulated Mac's browsers are.
      installed([](const std::vector<std::string>&, const std::optional<std::string>&) {
          return std::vector<InstalledApp>{};
      }),
      profileAccess(UserDefaults::app(), mac.services().bookmarks(), mac.services().openPanel(),
                    platform::application(),
                    ProfileAccess::TabStoreLink{
                        .source = [this](const BrowserKind& kind) { return store.source(kind); },
                        .sources = [this] { return store.sources(); },
                        .runningSources = [this] { return store.runningSources(); },
                        .refresh = [this] { return store.refresh(); },
                    }),
      // Nothing is decoded here, so no site is asked for its icon either: pictures and tests stay offline.
      favicons([](std::span<const std::uint8_t>) -> std::optional<Image> { return std::nullopt; },
               [](std::string) -> Task<std::optional<Favicons::Bytes>> { co_return std::nullopt; }),
      measure(false, [] { return 0.0; }, [](const std::string&) {}),
      model(PanelModel::make(PanelModel::Stores{.store = store,
                                                .pins = pins,
                                                .closed = closedTabs,
                                                .saved = saved,
                                                .apps = apps,
                                                .history = history,
                                                .installed = installed,
                                                .profileAccess = profileAccess,
                                                .favicons = favicons,
                                                .measure = measure,
                                                .workspace = platform::workspace(),
                                                .application = platform::application(),
                                                .pasteboard = platform::pasteboard()})) {}

// This drops only the object's own share, so a copy of `model` kept elsewhere must be let go
// before the world ends.
PanelWorld::~PanelWorld() {
    // The model goes first, while the stores it reads still stand.
    model.reset();
}

}  // namespace norvale
