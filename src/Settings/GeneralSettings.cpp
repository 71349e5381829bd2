/*
 * Keeps a copy of each setting the page shows, read from the system or the defaults at
 * construction, and builds the controls from those copies. A change goes into the copy and the
 * stored setting; changes to what the panel lists also start a refresh of the window store. A
 * rebuild is asked for only where a change adds, removes or alters other rows.
 */
#include "Settings/GeneralSettings.h"

#include "Model/AppIcons.h"
#include "Model/AppWindowStore.h"
#include "Platform/LoginItem.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"
#include "System/LoginItemSwitch.h"
#include "System/UserDefaults.h"
#include "Settings/AppIconView.h"
#include "Settings/AppNames.h"
#include "Settings/SettingsFormSection.h"
#include "Settings/SettingsPicker.h"
#include "Settings/SettingsSwitch.h"
#include "Settings/SettingsText.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>

namespace norvale {

namespace {

// The store is held by reference across the wait, so it has to outlive the refresh. Nothing of the
// page is used, so the page may go first.
Task<void> refreshAppWindows(AppWindowStore& store) { co_await store.refresh(); }

}  // namespace

// The first build comes after all the state has been read, as the controls take their starting
// values from it.
GeneralSettings::GeneralSettings(SettingsServices services, QWidget* parent)
    : SettingsPage(parent),
      services(std::move(services)),
      opensAtLoginState(platform::loginItem().status() == LoginItemStatus::enabled),
      showsAppWindowsState(AppWindowStore::enabled()),
      excludedState(storedExcluded()),
      appearanceState(AppearanceChoice::current()) {
    buildNow();
}

std::set<std::string> GeneralSettings::storedExcluded() {
    const auto excluded = AppWindowStore::excludedApps();
    return std::set<std::string>(excluded.begin(), excluded.end());
}

// Choosing the current appearance again writes nothing. `apply` is given no choice, so the new one
// is stored before the call.
void GeneralSettings::chooseAppearance(AppearanceChoice choice) {
    if (choice == appearanceState) return;
    appearanceState = choice;
    UserDefaults::app().set(AppearanceChoice::defaultsKey, PlistValue(std::string(choice.rawValue())));
    AppearanceChoice::apply();
}

void GeneralSettings::setOpensAtLogin(bool on) {
    opensAtLoginState = on;
    // The switch stays where the user put it; a refusal shows its reason under it.
    loginErrorState = LoginItemSwitch::set(on);
    // The rebuild adds the row with the reason, or takes it away when the latest attempt gave
    // none.
    setNeedsBuild();
}

// The setting is stored before the refresh starts, so the refresh can't run on the old value. The
// rebuild makes the list of apps appear or disappear.
void GeneralSettings::setShowsAppWindows(bool on) {
    showsAppWindowsState = on;
    UserDefaults::app().set(AppWindowStore::kEnabledKey, PlistValue(on));
    spawn(refreshAppWindows(services.appWindows));
    setNeedsBuild();
}

void GeneralSettings::setListed(const RunningApp& app, bool listed) {
    // The store leaves apps out by bundle identifier only: an app without one is always listed, and no
    // other key is ever written.
    if (!app.bundleID) return;
    // The switch says "listed" while the store keeps what is left out, hence the negation:
    // switching an app off passes true.
    AppWindowStore::setExcluded(*app.bundleID, !listed);
    // Read back from the store instead of edited here, so the switches show what was really kept.
    excludedState = storedExcluded();
    spawn(refreshAppWindows(services.appWindows));
    setNeedsBuild();
}

void GeneralSettings::build() {
    auto* first = addSection();
    std::vector<std::string> titles;
    // Titles are added in the order of `allCases`, so the picker's index leads straight back to a
    // case. The first entry stays chosen if none matches.
    int chosen = 0;
    for (std::size_t index = 0; index < AppearanceChoice::allCases.size(); ++index) {
        titles.push_back(AppearanceChoice::allCases[index].title());
        if (AppearanceChoice::allCases[index] == appearanceState) chosen = int(index);
    }
    auto* picker = new SettingsPicker(titles, chosen,
                                      [this](int index) { chooseAppearance(AppearanceChoice::allCases[index]); });
    picker->setObjectName(QStringLiteral("appearance"));
    first->addRow(norvale::tr("Appearance", "Settings › General: the row that chooses dark, light or the Mac’s own"), picker);
    auto* login = new SettingsSwitch(opensAtLoginState, [this](bool on) { setOpensAtLogin(on); });
    login->setObjectName(QStringLiteral("openAtLogin"));
    first->addRow(norvale::tr("Open at Login", "Settings switch, as macOS names it"), login);
    if (loginErrorState) {
        auto* error = new SettingsText(*loginErrorState, Font::style(TextStyle::caption), Theme::warning());
        error->setObjectName(QStringLiteral("loginError"));
        first->addRow(error);
    }

    auto* panel = addSection(norvale::tr("What the panel lists", "Settings: over the switches for what the panel shows"));
    auto* showApps = new SettingsSwitch(showsAppWindowsState, [this](bool on) { setShowsAppWindows(on); });
    showApps->setObjectName(QStringLiteral("showAppWindows"));
    panel->addRow(norvale::tr("Show other apps’ windows", "Settings switch: the panel lists every app’s windows, not only browsers'"),
                  showApps,
                  norvale::tr("Every app’s windows in the panel beside the tabs, found by title or by app.",
                     "Settings: under the other apps’ windows switch"));

    // The list exists only while other apps' windows are shown and at least one app can be listed,
    // so its header never stands over nothing.
    if (showsAppWindowsState) {
        const std::vector<RunningApp> apps = services.appWindows.listableApps();
        if (!apps.empty()) {
            // Worked out for the whole list at once, since a shared name shows only when all the
            // apps are compared.
            const auto names = AppNames::distinct(apps);
            auto* list = addSection(norvale::tr("Apps whose windows are listed", "Settings: over the list of running apps"));
            for (const RunningApp& app : apps) {
                auto* row = new QWidget;
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(8);
                // An app without an icon gets no placeholder; its row starts with the name.
                if (const auto icon = AppIcons::icon(app.pid)) layout->addWidget(new AppIconView(*icon, 18, row));
                const auto named = names.find(app.pid);
                layout->addWidget(new TextLabel(QString::fromStdString(named != names.end() ? named->second : app.name),
                                                row));
                layout->addStretch(1);
                // The missing identifier is tested first, so the empty optional is never
                // dereferenced. The lambda copies `app` because the vector it comes from is gone
                // by the time the switch is used.
                auto* listed = new SettingsSwitch(!app.bundleID || !excludedState.contains(*app.bundleID),
                                                  [this, app](bool on) { setListed(app, on); }, row);
                listed->setObjectName(QString::fromStdString("app:" + app.id()));
                // An app without a bundle identifier can't be left out: its switch shows it listed.
                listed->setEnabled(app.bundleID.has_value());
                layout->addWidget(listed);
                list->addRow(row);
            }
        }
    }

    // This section only informs: its row holds a note where the others have a control, and nothing
    // here changes a setting.
    auto* closed = addSection();
    auto* note = new SettingsText(norvale::tr("The last twenty, at the bottom of the list and in the search",
                                     "Settings: what the Recently closed section holds"),
                                  Font::style(TextStyle::body), Theme::secondary());
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    closed->addRow(norvale::tr("Recently closed", "Section header: tabs closed lately, as the browser calls them"), note);
}

}  // namespace norvale
