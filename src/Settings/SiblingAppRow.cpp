/*
 * Lays out a row for a sibling app and decides what its button does. all() supplies the app
 * records, the constructor turns one into icon, texts and button, and a press goes to activate().
 * Whether the app is installed is looked up through the workspace by bundle identifier and not
 * stored, so the button's title and its action come from separate lookups.
 */
#include "Settings/SiblingAppRow.h"

#include "Platform/Platform.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"
#include "ViewKit/PillButton.h"
#include "Settings/AboutSettings.h"
#include "Settings/SettingsText.h"
#include "Settings/SiblingAppIcon.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvale {

namespace {

// Appends a slash and the query itself, so the site must come without a trailing slash or a query
// of its own.
std::string page(const std::string& site) { return site + "/?utm_source=norvale_app&utm_medium=about"; }

}  // namespace

// Makes new records on each call, with the pitches translated then. The icon names must match
// those SiblingAppIcon compares, or the row shows a plain grey tile.
std::vector<SiblingAppRow::App> SiblingAppRow::all() {
    return {
        {"Ombrel", norvale::tr("See what your Mac is busy with, app by app.", "About › More from Velmoor: the activity monitor"),
         "com.velmoor.Ombrel", "OmbrelIcon", page("https://ombrel.velmoor.com")},
        {"Caskin", norvale::tr("A tidy menu bar: hide the icons you rarely need.", "About › More from Velmoor: the menu bar manager"),
         "com.velmoor.Caskin", "CaskinIcon", page("https://caskin.velmoor.com")},
        {"Zephra", norvale::tr("Speak and it types, in any app on your Mac.", "About › More from Velmoor: dictation"),
         "com.velmoor.Zephra", "ZephraIcon", page("https://zephra.velmoor.com")},
        {"Tonnet", norvale::tr("A volume slider for every app.", "About › More from Velmoor: the per-app volume control"),
         "com.velmoor.Tonnet", "TonnetIcon", page("https://tonnet.velmoor.com")},
        {"Gridlow", norvale::tr("Open CSV, JSON and database files at a glance.", "About › More from Velmoor: the data file viewer"),
         "com.velmoor.Gridlow", "GridlowIcon", page("https://gridlow.velmoor.com")},
    };
}

SiblingAppRow::SiblingAppRow(App app, QWidget* parent) : QWidget(parent), sibling(std::move(app)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    auto* icon = new SiblingAppIcon(sibling.icon, 40, this);
    icon->setObjectName(QString::fromStdString(sibling.icon));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new TextLabel(QString::fromStdString(sibling.name), this, Font::system(13, FontWeight::semibold)));
    texts->addWidget(new SettingsText(sibling.pitch, Font::style(TextStyle::callout), Theme::secondary(), this));
    // The stretch gives the texts the spare width, which keeps the button at the right edge.
    layout->addLayout(texts, 1);
    layout->addSpacing(12);
    // Chosen once, when the row is made; activate() asks again at the press.
    const std::string title = isInstalled() ? norvale::tr("Open", "About › More from Velmoor: opens the installed app")
                                            : norvale::tr("Learn More", "About › More from Velmoor: opens the app's web page");
    action = new PillButton(QString::fromStdString(title), PillStyle{false, 28, Theme::brand()}, this);
    connect(action, &QAbstractButton::clicked, this, [this] { activate(); });
    layout->addWidget(action, 0, Qt::AlignVCenter);
}

bool SiblingAppRow::isInstalled() const { return platform::workspace().urlForApplication(sibling.bundleID).has_value(); }

void SiblingAppRow::activate() const {
    // One lookup both tests for the app and yields the path to open.
    if (const auto path = platform::workspace().urlForApplication(sibling.bundleID)) {
        // The web page is for an app the workspace cannot find; an error while opening does not
        // lead there.
        platform::workspace().openApplication(*path, OpenConfiguration{}, [](std::optional<OpenError>) {});
        return;
    }
    AboutSettings::open(sibling.address);
}

}  // namespace norvale
