/*
 * Builds the About page from a little cached state, the two update switches and whether a report
 * was just copied, and from what the updater and the bundle say at that moment. A switch's action
 * updates the cached value and the updater together, and asks for a new build where another
 * control depends on it. Copying the report is a coroutine that may still be suspended when the
 * page is destroyed, so it keeps its own copies of what it needs and checks that the page is alive
 * before touching a member.
 */
#include "Settings/AboutSettings.h"

#include "Foundation/Url.h"
#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Platform/UpdateFramework.h"
#include "Platform/Workspace.h"
#include "Runtime/Localized.h"
#include "Support/Updater.h"
#include "ViewKit/BrandLink.h"
#include "ViewKit/PillButton.h"
#include "Settings/BundleVersion.h"
#include "Settings/ProgramIcon.h"
#include "Settings/SettingsFormSection.h"
#include "Settings/SettingsSwitch.h"
#include "Settings/SettingsText.h"
#include "Settings/SiblingAppRow.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvale {

namespace {

PillButton* pill(const std::string& title, const char* name) {
    auto* button = new PillButton(QString::fromStdString(title), PillStyle{false, 28, Theme::brand()});
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The widget comes back without a parent; the layout it is added to in `build` takes it over.
QWidget* hero() {
    auto* hero = new QWidget;
    auto* layout = new QVBoxLayout(hero);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(ProgramIcon::make(84, hero), 0, Qt::AlignHCenter);
    layout->addWidget(new TextLabel(QStringLiteral("Norvale"), hero, Font::system(24, FontWeight::bold)), 0,
                      Qt::AlignHCenter);
    // The format string is translated, so it is known only at run time and needs `fmt::runtime`.
    // Version 2.1 with build 340 reads "Version 2.1 (340)". A translation may reorder the two
    // values by numbering them, but asking for a third makes fmt throw.
    auto* version = new TextLabel(
        QString::fromStdString(fmt::format(fmt::runtime(norvale::tr("Version {} ({})", "About: the version and, in brackets, the build")),
                                           BundleVersion::version(), BundleVersion::build())),
        hero, Font::system(12.5, FontWeight::medium), Theme::secondary());
    version->setObjectName(QStringLiteral("heroVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    auto* pitch = new SettingsText(norvale::tr("Every tab in every browser, every window of every app, one shortcut away.",
                                      "About: what Norvale does, under its name"),
                                   Font::style(TextStyle::body), Theme::secondary(), hero);
    pitch->setAlignment(Qt::AlignHCenter);
    pitch->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(pitch);
    return hero;
}

}  // namespace

// The parameter `services` hides the member and is empty-handed once moved from, so everything
// after the move goes through `this->services`. The member is declared before `checks` and
// `installs` in the class and is therefore ready when they read the updater; keep that order. The
// build comes last because it reads all of them.
AboutSettings::AboutSettings(SettingsServices services, QWidget* parent)
    : SettingsPage(parent),
      services(std::move(services)),
      checks(this->services.updater.controller().automaticallyChecksForUpdates()),
      installs(this->services.updater.controller().automaticallyDownloadsUpdates()) {
    buildNow();
}

// The parse only decides whether the text is a URL; the workspace gets the text as it was given. A
// failure to open is dropped, so the user sees no message from here.
void AboutSettings::open(const std::string& address) {
    if (!Url::parse(address)) return;
    platform::workspace().open(address, [](std::optional<OpenError>) {});
}

// Version "2.1 beta" ends the address with "?subject=Norvale%202.1%20beta". If the encoding gives
// nothing, the subject is just the name and a space.
std::string AboutSettings::feedbackAddress(const std::string& version) {
    // A version holding a space, "&" or "#" would otherwise break the address or add fields to it.
    const std::string subject = Url::percentEncoded(version, Url::Allowed::alphanumerics, ".-_~").value_or("");
    // The "%20" after the name is already encoded, so only the version goes through the encoder;
    // encoding the whole subject again would turn its "%" into "%25".
    return std::string("mailto:") + supportAddress + "?subject=Norvale%20" + subject;
}

void AboutSettings::writeFeedback() { open(feedbackAddress(BundleVersion::version())); }

// The button is disabled without a configured updater, but this method is public and so tests for
// it again.
void AboutSettings::checkForUpdates() {
    if (!Updater::isConfigured()) return;
    // The program comes to the front before the check starts, so that what the check shows isn't
    // left behind another app's windows.
    platform::application().activateIgnoringOtherApps();
    services.updater.controller().checkForUpdates();
}

// The rebuild is needed for the other switch: installing automatically can be changed only while
// automatic checks are on.
void AboutSettings::setAutomaticallyChecks(bool on) {
    checks = on;
    services.updater.controller().setAutomaticallyChecksForUpdates(on);
    setNeedsBuild();
}

// No other control depends on this value, so unlike the switch for checks it asks for no rebuild.
void AboutSettings::setAutomaticallyInstalls(bool on) {
    installs = on;
    services.updater.controller().setAutomaticallyDownloadsUpdates(on);
}

void AboutSettings::copyReport() { spawn(copySequence()); }

// The flag, the copy function and this press's number live in the coroutine's own frame, because
// the page and its `services` may be gone after either wait. Pressing again doesn't cancel the
// earlier sequence; it only makes that sequence's number out of date.
Task<void> AboutSettings::copySequence() {
    const std::shared_ptr<bool> pageAlive = alive;
    auto copy = services.copyReport;
    const int generation = ++copyGeneration;
    const bool took = copy ? co_await copy() : false;
    // The flag must be tested first: `copyGeneration` belongs to the page and can't be read once
    // the page is destroyed. If press 1 is still waiting when press 2 raises the counter to 2,
    // press 1 finds 1 != 2 and leaves the label to press 2.
    if (!*pageAlive || generation != copyGeneration) co_return;
    // "Copied" only when the pasteboard took the report.
    copied = took;
    setNeedsBuild();
    if (!took) co_return;
    co_await sleepContinuous(copiedSeconds);
    // Both conditions can have changed during the sleep, so they are tested again. Without this,
    // an earlier press would cut short the "Copied" of a later one.
    if (!*pageAlive || generation != copyGeneration) co_return;
    copied = false;
    setNeedsBuild();
}

// Control values come from the cached members, not from the updater's controller, so an action has
// to set its member before it asks for a rebuild.
void AboutSettings::build() {
    const bool configured = Updater::isConfigured();
    const std::string version = BundleVersion::version();

    auto* updatesHeader = new QWidget;
    auto* updatesLayout = new QVBoxLayout(updatesHeader);
    updatesLayout->setContentsMargins(0, 0, 0, 0);
    updatesLayout->setSpacing(18);
    updatesLayout->addWidget(hero());
    // The section's own layout has to be a QVBoxLayout, since the cast below doesn't check it.
    // Inserting at index 0 moves the section's header down under the hero.
    auto* updates = addSection(norvale::tr("Updates", "About: the header over the software updates"));
    // The hero sits above the header, inside the section.
    static_cast<QVBoxLayout*>(updates->layout())->insertWidget(0, updatesHeader);

    auto* check = pill(norvale::tr("Check for Updates…", "About: asks the update feed now"), "checkForUpdates");
    check->setEnabled(configured);
    connect(check, &QAbstractButton::clicked, this, [this] { checkForUpdates(); });
    QWidget* label = nullptr;
    // With 2.2 on offer the label reads "Norvale 2.2 is available" in the brand colour; with
    // nothing on offer it gives the name and the running version, such as "Norvale 2.1".
    if (const auto& available = services.updater.availableVersion()) {
        label = new TextLabel(QString::fromStdString(
                                  fmt::format(fmt::runtime(norvale::tr("Norvale {} is available", "About: an update is out; the version")),
                                              *available)),
                              nullptr, Font::style(TextStyle::body), Theme::brand());
    } else {
        label = new TextLabel(QString::fromStdString("Norvale " + version));
    }
    // Both forms of the label share one object name, so it can be found whichever was made.
    label->setObjectName(QStringLiteral("updateLabel"));
    auto* first = new QWidget;
    auto* firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->addWidget(label);
    firstLayout->addStretch(1);
    firstLayout->addWidget(check);
    updates->addRow(first);
    auto* checksSwitch = new SettingsSwitch(checks, [this](bool on) { setAutomaticallyChecks(on); });
    checksSwitch->setObjectName(QStringLiteral("automaticallyChecks"));
    checksSwitch->setEnabled(configured);
    updates->addRow(norvale::tr("Check for Updates Automatically", "About: the automatic update check switch"), checksSwitch);
    auto* installsSwitch = new SettingsSwitch(installs, [this](bool on) { setAutomaticallyInstalls(on); });
    installsSwitch->setObjectName(QStringLiteral("automaticallyInstalls"));
    // With automatic checks off the switch is disabled but still shows the stored choice, which
    // comes back into use when checks are turned on.
    installsSwitch->setEnabled(configured && checks);
    updates->addRow(norvale::tr("Install Updates Automatically", "About: the automatic update download switch"), installsSwitch);
    auto* changelog = pill(norvale::tr("Show…", "About: opens a page or a window"), "showChangelog");
    // `open` is static, so the lambda captures nothing; `this` is only the connection's context,
    // which ends it with the page.
    connect(changelog, &QAbstractButton::clicked, this, [] { open(std::string(website) + "/changelog"); });
    updates->addRow(fmt::format(fmt::runtime(norvale::tr("What’s New in {}", "About: the changelog row; the version")), version),
                    changelog);

    auto* help = addSection(norvale::tr("Help", "About: the header over the help rows"),
                            norvale::tr("Norvale keeps no account and sends no analytics; it goes online only for software "
                               "updates and, now and then, a site’s icon.",
                               "About: the privacy note under the help rows"));
    auto* replay = pill(norvale::tr("Show…", "About: opens a page or a window"), "replayWelcome");
    connect(replay, &QAbstractButton::clicked, this, [this] {
        // The callback is optional; when it isn't set, a click does nothing.
        if (services.replayWelcome) services.replayWelcome();
    });
    help->addRow(norvale::tr("Show the Welcome Again", "Settings › About: the row that replays the welcome"), replay,
                 norvale::tr("What Norvale is, the permissions, your browsers and the shortcuts, step by step.",
                             "About: under the row that replays the welcome"));
    auto* write = pill(norvale::tr("Write…", "About: writes a mail to the maker"), "writeFeedback");
    connect(write, &QAbstractButton::clicked, this, [] { writeFeedback(); });
    // The address shown is the same constant that `feedbackAddress` writes to, so the text and the
    // mail can't disagree.
    help->addRow(norvale::tr("Send Feedback", "About: the feedback row"), write,
                 fmt::format(fmt::runtime(norvale::tr("An email to {}. It goes straight to the person who makes Norvale.",
                                                      "About: under the feedback row; the address")),
                             supportAddress));
    // The title is chosen only here, which is why `copySequence` asks for a rebuild after each
    // change of `copied`. The button stays enabled while it says "Copied", so a further press can
    // start a new sequence.
    auto* copy = pill(copied ? norvale::tr("Copied", "About: the report is on the pasteboard")
                             : norvale::tr("Copy Report", "About: copies the diagnostic report"),
                      "copyReport");
    connect(copy, &QAbstractButton::clicked, this, [this] { copyReport(); });
    help->addRow(norvale::tr("Diagnostic Report", "About: the report row"), copy,
                 norvale::tr("Your Mac’s model, the permissions, your browsers and Norvale’s recent log, copied so you "
                             "can paste them into an email. It names none of your tabs, windows or files.",
                             "About: under the report row"));

    auto* others = addSection(norvale::tr("More from Velmoor", "About: the header over the maker's other apps"));
    // Each app is taken by value, so moving it into its row leaves the list's own entry untouched.
    for (SiblingAppRow::App app : SiblingAppRow::all()) others->addRow(new SiblingAppRow(std::move(app)));

    auto* links = new QWidget;
    auto* linksLayout = new QHBoxLayout(links);
    linksLayout->setContentsMargins(SettingsFormSection::rowHorizontalPadding, 0, SettingsFormSection::rowHorizontalPadding, 0);
    linksLayout->setSpacing(18);
    const Font linkFont = Font::style(TextStyle::callout, FontWeight::medium);
    linksLayout->addWidget(new BrandLink(norvale::tr("Website", "About: link to the web site"), website, linkFont, Theme::brand()));
    linksLayout->addWidget(new BrandLink(norvale::tr("Changelog", "About: link to the changelog"), std::string(website) + "/changelog",
                                         linkFont, Theme::brand()));
    linksLayout->addWidget(new BrandLink(norvale::tr("Privacy", "About: link to the privacy page"), std::string(website) + "/privacy",
                                         linkFont, Theme::brand()));
    // The stretch keeps the links at the leading edge and pushes the maker's name to the other
    // end.
    linksLayout->addStretch(1);
    linksLayout->addWidget(new TextLabel(QString::fromStdString(norvale::tr("Made by Velmoor", "About: the maker, at the bottom")),
                                         links, Font::style(TextStyle::callout), Theme::tertiary()));
    auto* linkSection = addSection();
    linkSection->addRow(links);
}

}  // namespace norvale
