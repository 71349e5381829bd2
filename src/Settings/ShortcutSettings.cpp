/*
 * Builds the settings page where shortcuts are recorded and the pin and swipe switches are set.
 * The constructor starts the build, and build() lays out three sections from the values the
 * shortcut registry and the swipe service hold at that moment, giving the controls callbacks that
 * write straight back to those services. Recorders are also kept in a map by target, so that
 * recorder() can find them later. Between showEvent and hideEvent the page listens for focus
 * changes and has the swipe service refresh, since the trackpad's state can change outside the app
 * while the page is open.
 */
#include "Settings/ShortcutSettings.h"

#include "Runtime/Localized.h"
#include "Switcher/SwitcherTouch.h"
#include "ViewKit/HotkeyRecorder.h"
#include "ViewKit/InlineKeys.h"
#include "ViewKit/PillButton.h"
#include "Settings/SettingsFormSection.h"
#include "Settings/SettingsSwitch.h"
#include "Settings/SettingsText.h"
#include "ViewKit/TextLabel.h"
#include "ViewKit/Theme.h"

#include <QGuiApplication>
#include <QWindow>
#include <QHBoxLayout>

namespace norvale {

ShortcutSettings::ShortcutSettings(SettingsServices services, QWidget* parent)
    : SettingsPage(parent), services(std::move(services)) {
    // Started here and not in the base class: during the base constructor a virtual call would not
    // yet reach this build(), and services would not be initialised.
    buildNow();
}

// Dropped before the members go. QObject would cut the connection by itself, but only in its own
// destructor, when the services the lambda reads are already destroyed. With no connection made,
// this does nothing.
ShortcutSettings::~ShortcutSettings() { disconnect(becameKey); }

void ShortcutSettings::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    services.touch.refresh();
    // A user back from the Trackpad settings sees the note follow as soon as any window of ours is key.
    if (!becameKey)
        becameKey = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            // Qt reports a null window when focus leaves the app altogether; only a gain of focus
            // is worth a refresh.
            if (window) services.touch.refresh();
        });
}

void ShortcutSettings::hideEvent(QHideEvent* event) {
    SettingsPage::hideEvent(event);
    disconnect(becameKey);
    // An empty handle tests false, which is what lets the next showEvent connect again. While it
    // is set, a repeated show event adds no second connection.
    becameKey = {};
}

// Gives null for a target that has no row on this page, so callers must check.
HotkeyRecorder* ShortcutSettings::recorder(HotkeyCenter::Target target) const {
    const auto found = recorders.find(target);
    return found == recorders.end() ? nullptr : found->second;
}

// Starts the recorder from the registry's current binding, or from nullopt when the target has
// none. The callback hands over whatever the recorder reports, nullopt included, and takes the
// target by value because it outlives this call.
void ShortcutSettings::addRecorder(SettingsFormSection* section, const std::string& title,
                                   HotkeyCenter::Target target) {
    const auto& bindings = services.hotkeys.bindings();
    const auto bound = bindings.find(target);
    auto* recorder = new HotkeyRecorder(
        bound == bindings.end() ? std::nullopt : std::optional(bound->second),
        [this, target](std::optional<Hotkey> hotkey) { services.hotkeys.set(hotkey, target); }, services.hotkeys);
    // The map only points at the recorder and does not own it; a second row for the same target
    // would replace the first one here.
    recorders[target] = recorder;
    section->addRow(title, recorder);
}

void ShortcutSettings::build() {
    using Target = HotkeyCenter::Target;
    // Pointers from an earlier build must not be handed out by recorder(), so the map is emptied
    // before the rows are made again.
    recorders.clear();

    // The namespace is spelled out because a plain tr in a QObject subclass would find QObject::tr
    // first.
    auto* panel = addSection(norvale::tr("Panel and pins", "Settings › Shortcuts: a section header"),
                             norvale::tr("Tap it twice to go back to where you were. Hold its modifier and press the key "
                                "again to step through what you used last.",
                                "Settings › Shortcuts: under the panel's shortcut"));
    addRecorder(panel, norvale::tr("Open the panel", "Settings › Shortcuts: the row of the panel's shortcut"), Target::panel());
    auto* pinsRow = new QWidget;
    auto* pinsLayout = new QHBoxLayout(pinsRow);
    pinsLayout->setContentsMargins(0, 0, 0, 0);
    pinsLayout->setSpacing(4);
    pinsLayout->addWidget(new TextLabel(QString::fromStdString(
        norvale::tr("Pins open with", "Settings › Shortcuts: before the keys Option-1 to Option-9")), pinsRow));
    pinsLayout->addWidget(new InlineKeys({QStringLiteral("⌥"), QStringLiteral("1")}, pinsRow));
    pinsLayout->addWidget(new TextLabel(QString::fromStdString(
        norvale::tr("to", "Settings › Shortcuts: between the keys Option-1 and Option-9")), pinsRow));
    pinsLayout->addWidget(new InlineKeys({QStringLiteral("⌥"), QStringLiteral("9")}, pinsRow));
    // Takes up the spare width, so the labels and keys stay together on the left and the switch
    // sits at the right end.
    pinsLayout->addStretch(1);
    auto* pinsSwitch = new SettingsSwitch(services.hotkeys.pinsEnabled(),
                                          [this](bool on) { services.hotkeys.setPinsEnabled(on); }, pinsRow);
    pinsSwitch->setObjectName(QStringLiteral("pinHotkeys"));
    // The visible wording is split over two labels and two groups of keys, so the switch carries
    // the whole phrase itself for a screen reader.
    pinsSwitch->setAccessibleName(QString::fromStdString(
        norvale::tr("Pins open with Option 1 to Option 9", "Settings › Shortcuts: the pin switch, for VoiceOver")));
    pinsLayout->addWidget(pinsSwitch);
    panel->addRow(pinsRow);

    auto* windows = addSection(norvale::tr("Windows", "Settings › Shortcuts: a section header"),
                               norvale::tr("Arrows or typing choose a window, Return switches, Space shows it large. Press "
                                  "again with the modifier held to step.",
                                  "Settings › Shortcuts: under the window shortcuts"));
    addRecorder(windows, norvale::tr("Switch windows", "Settings › Shortcuts: the row of the window switcher's shortcut"),
                Target::windows());
    addRecorder(windows, norvale::tr("Previous window", "Settings › Shortcuts: the row of the previous-window shortcut"),
                Target::previousWindow());
    addRecorder(windows, norvale::tr("Next window", "Settings › Shortcuts: the row of the next-window shortcut"),
                Target::nextWindow());
    // Read once and used twice: it decides whether the swipe switch can be used and whether the
    // button below is offered.
    const bool frameworkFound = SwitcherTouch::hasSymbols();
    auto* swipe = new SettingsSwitch(services.touch.isOn.get(), [this](bool on) { services.touch.setEnabled(on); });
    swipe->setObjectName(QStringLiteral("switcherSwipe"));
    // Without the symbols the switch still shows the stored setting but cannot be changed.
    swipe->setEnabled(frameworkFound);
    windows->addRow(norvale::tr("Swipe to switch windows", "Settings › Shortcuts: the trackpad swipe switch"), swipe);
    (void)services.touch.free.get();
    // No note means no row at all, so the section then ends with the switch.
    if (const auto note = services.touch.line()) {
        auto* noteRow = new QWidget;
        noteRow->setObjectName(QStringLiteral("swipeNote"));
        auto* noteLayout = new QHBoxLayout(noteRow);
        noteLayout->setContentsMargins(0, 0, 0, 0);
        noteLayout->setSpacing(12);
        noteLayout->addWidget(new SettingsText(*note, Font::style(TextStyle::callout), Theme::secondary(), noteRow), 1);
        // The button needs both the symbols and a state in which nothing is free. If the symbols
        // are missing, a note can still appear, but alone.
        if (frameworkFound && !services.touch.free.peek().any()) {
            auto* open = new PillButton(QString::fromStdString(norvale::tr("Open Trackpad Settings",
                                                                  "Settings › Shortcuts: opens the Trackpad pane")),
                                        PillStyle{false, 28, Theme::brand()}, noteRow);
            open->setObjectName(QStringLiteral("openTrackpadSettings"));
            connect(open, &QAbstractButton::clicked, this, [] { SwitcherTouch::openTrackpadSettings(); });
            noteLayout->addWidget(open, 0, Qt::AlignVCenter);
        }
        windows->addRow(noteRow);
    }

    auto* history = addSection(norvale::tr("Back and forward", "Settings › Shortcuts: a section header"));
    addRecorder(history, norvale::tr("Back to where you were", "Settings › Shortcuts: the row of the back shortcut"),
                Target::back());
    addRecorder(history, norvale::tr("Forward again", "Settings › Shortcuts: the row of the forward shortcut"),
                Target::forward());
}

}  // namespace norvale
