/*
 * Builds the whole object graph in one constructor, then makes the links that run backwards.
 * Platform services and stored defaults feed the services, these feed the stores, and the stores
 * feed the controllers. Hooks are lambdas that capture this and look a member up when called, so
 * they can name the very object being built. The bundles for the settings, the welcome window and
 * the report hold references or hooks into the same members, and are published last.
 */
#include "App/Program.h"

#include "Panel/Views/ActionsMenuPanel.h"
#include "Panel/Views/SwitcherPanel.h"
#include "Platform/Platform.h"
#include "Platform/Qt/QtImageDecoder.h"
#include "Switcher/Views/ChainIndicatorWindow.h"
#include "Switcher/Views/SwitcherPanels.h"
#include "System/CheckRun.h"
#include "System/UserDefaults.h"
#include "Settings/SettingsOpener.h"
#include "Welcome/OnboardingOpener.h"

namespace norvale {

namespace {

// A named function, so that one address serves both the search view's link and the menu-bar item.
void openPermissionSettings() { SettingsOpener::open(SettingsSection::Case::permissions); }

}  // namespace

// Members are initialised in the order the header declares them, whatever the order of this list,
// so moving a declaration can hand a collaborator over before it is built. Accounts, installed,
// pictures and touch aren't listed and are default-constructed at their declared place; accounts
// is thus ready before tabs takes it. Many hooks hold this, so the object must stay at one address
// for its whole life. Destruction runs in reverse: installations goes first, while the bundles and
// services it published still exist.
Program::Program(Favicons::Fetcher siteIcons)
    : registry(BrowserRegistry::shared()),
      permissions(registry, CheckRun::picturesAllowed),
      hotkeys(UserDefaults::app(), platform::hotKeys()),
      detection(registry),
      // Site icons arrive as outside bytes; only the Qt side may decode them.
      favicons(&QtImageDecoder::decode, std::move(siteIcons), std::make_unique<FaviconReader>(registry)),
      closedTabs(UserDefaults::app()),
      tabs(registry, detection, permissions, TabStore::sourcesOver(detection), accounts, closedTabs),
      pins(UserDefaults::app()),
      savedWindows(SavedWindowStore::defaultFile()),
      history(tabs, registry),
      appWindows(detection, pins),
      profileAccess(UserDefaults::app(), platform::bookmarks(), platform::openPanel(), platform::application(),
                    ProfileAccess::TabStoreLink{
                        .source = [this](const BrowserKind& kind) { return tabs.source(kind); },
                        .sources = [this] { return tabs.sources(); },
                        .runningSources = [this] { return tabs.runningSources(); },
                        .refresh = [this] { return tabs.refresh(); },
                    }),
      measure(UserDefaults::app().boolean(Measure::kDefaultsKey).value_or(settings::measure.fallback)),
      updater(platform::updateFramework()),
      panel(PanelController::Parts{
          .model = PanelModel::make(PanelModel::Stores{.store = tabs,
                                                       .pins = pins,
                                                       .closed = closedTabs,
                                                       .saved = savedWindows,
                                                       .apps = appWindows,
                                                       .history = history,
                                                       .installed = installed,
                                                       .profileAccess = profileAccess,
                                                       .favicons = favicons,
                                                       .measure = measure,
                                                       .workspace = platform::workspace(),
                                                       .application = platform::application(),
                                                       .pasteboard = platform::pasteboard()}),
          .hotkeys = hotkeys,
          .history = history,
          .store = tabs,
          .installed = installed,
          // The search view draws the panel model; its account strip's link opens the permission settings.
          .makePanel =
              [this](Appearance) {
                  // This body names the panel inside the panel's own initialiser, so it may run
                  // only once the controller has its model. The fit hook leads back to the same
                  // controller: the view reports a height and the controller sizes the panel.
                  return SwitcherPanel::makeSearchPanel(SwitcherView::Parts{
                      .model = panel.model,
                      .store = tabs,
                      .favicons = favicons,
                      .pins = pins,
                      .installed = installed,
                      .measure = measure,
                      .fit = [this](double height, bool animated) { panel.fit(height, animated); },
                      .openPermissions = &openPermissionSettings});
              },
          .makeMenu = [this] { return ActionsMenuPanel::make(panel.model); },
      }),
      switcher(WindowSwitcher::Parts{.panel = panel,
                                     .hotkeys = hotkeys,
                                     .history = history,
                                     .tabs = tabs,
                                     .apps = appWindows,
                                     .pictures = pictures,
                                     .makeWindows = &SwitcherPanels::make}),
      // The chain orders the panel model's windows; its strip stays away while the panel or the window
      // switcher is up.
      chain(WindowChain::Lookups::of(tabs),
            WindowChain::Hooks{.panel = panel.model,
                               .mayShow = [this] { return !panel.isShown() && !switcher.isOpen(); },
                               .bindings = [this] { return hotkeys.bindings(); },
                               .makePanel = &ChainIndicatorWindow::make}),
      statusItem(StatusItemController::Parts{.hotkeys = hotkeys,
                                             .panel = panel,
                                             .pins = pins,
                                             .updater = updater,
                                             .settings = {.open = [] { SettingsOpener::open(); },
                                                          .openPermissions = &openPermissionSettings}}),
      reportSources{permissions, profileAccess, hotkeys, detection, registry, pins},
      welcomeServices{
          .defaults = UserDefaults::app(),
          .permissions = permissions,
          .hotkeys = hotkeys,
          .profileAccess = profileAccess,
          .readers = {detection, registry, [this](const BrowserKind& kind) { return tabs.source(kind); }},
          .recentBrowsers =
              [this] {
                  // Gives one identifier per tab, not per browser, in order of recent use: tabs
                  // from A, B and A again give A, B, A. A reader that wants each browser once has
                  // to keep the first occurrence. No tabs give an empty list.
                  std::vector<std::string> browsers;
                  for (const BrowserTab& tab : tabs.recentFirst()) browsers.push_back(tab.browser.bundleID);
                  return browsers;
              },
      },
      settingsServices{
          .hotkeys = hotkeys,
          .permissions = permissions,
          .profileAccess = profileAccess,
          .pins = pins,
          .appWindows = appWindows,
          .touch = touch,
          .updater = updater,
          .browsers = {detection, registry, [this](const BrowserKind& kind) { return tabs.source(kind); }},
          .pinTitle =
              [this](const Pin& pin) {
                  // The pin is wrapped as a panel row with its second part left empty, so the
                  // settings get the title from the same model code that titles the panel's rows.
                  return panel.model->title(PanelModel::Item{PanelModel::Item::PinRow{pin, std::nullopt}});
              },
          .pinAwake =
              [this](const Pin& pin) {
                  // The order of the tests protects the two dereferences: the pin must name a
                  // window, that window must have a key, and only then is the panel model asked
                  // for an item. A pin without a window or without a key gives false.
                  return pin.window && pin.window->key && panel.model->windowItem(*pin.window->key);
              },
          .copyReport = [this] { return DiagnosticReport::copy(reportSources); },
          .replayWelcome = [this] { OnboardingOpener::open(true, welcomeServices); },
      },
      installations(reportSources, welcomeServices, settingsServices) {
    // The swipes are the switcher's.
    switcher.drive(touch);
    // The tab store gets plain pointers to members of this object. All three are declared after
    // tabs and so are destroyed before it, which means that tabs must not call them from its
    // destructor.
    tabs.connect(TabStore::Followers{.history = &history, .savedWindows = &savedWindows, .pins = &pins});
    // Both window stores report to the same call, which doesn't tell the chain which of them
    // changed. The links are made here, in the body, because the chain is fully built by now and
    // the first report finds it ready.
    tabs.connectWindowChain([this] { chain.windowsChanged(); });
    appWindows.connectWindowChain([this] { chain.windowsChanged(); });
}

}  // namespace norvale
