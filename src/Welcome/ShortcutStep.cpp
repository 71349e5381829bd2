/*
 * Shows the panel's current shortcut as large keys and lets the user record another. While
 * recording, a local key monitor feeds each key press to the ShortcutRecorder state machine, and a
 * suspension holds the program's shortcuts off; start takes both and stop gives both back. Every
 * change of state ends in refresh, which redraws the keys' place and the button. Apart from that,
 * the step listens for the real panel opening while it is on screen, and then lights the drawing
 * and changes the note.
 */
#include "Welcome/ShortcutStep.h"

#include "Panel/PanelController.h"
#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"
#include "System/SystemShortcuts.h"
#include "ViewKit/HotkeyParts.h"
#include "ViewKit/Theme.h"
#include "Welcome/BigKey.h"
#include "Welcome/KeyRow.h"
#include "Welcome/Entrance.h"
#include "Welcome/MiniPanel.h"
#include "Welcome/QuietButton.h"
#include "Welcome/StepFrame.h"
#include "Welcome/StepNote.h"

#include <QEvent>
#include <QVBoxLayout>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace norvale {

ShortcutStep::ShortcutStep(std::function<void()> back, std::function<void()> next, HotkeyCenter& hotkeys,
                           QWidget* parent)
    : QWidget(parent),
      hotkeys(hotkeys),
      sampleRows(samples()) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    place = new KeyRow;
    column->addWidget(entrance(place, 2));

    // The label is left to refresh, which sets it before the constructor ends.
    button = new QuietButton(QString());
    connect(button, &QAbstractButton::clicked, this, [this] {
        ShortcutRecorder::isRecording(recorderState) ? stop() : start();
    });
    column->addWidget(entrance(button, 3), 0, Qt::AlignHCenter);

    drawnPanel = new MiniPanel(norvale::tr("Recent first", "Section header: every tab, the one used last first"), sampleRows,
                               false, "", false);
    drawnPanel->setFixedSize(440, 166);
    auto* panelBox = new QVBoxLayout;
    panelBox->setContentsMargins(0, 4, 0, 0);
    panelBox->addWidget(entrance(drawnPanel, 4), 0, Qt::AlignHCenter);
    column->addLayout(panelBox);

    stepNote = new StepNote(noteText(false), false);
    column->addWidget(entrance(stepNote, 5), 0, Qt::AlignHCenter);

    stepFrame = StepFrame::install(
        this, StepFrame::Options{
            .step = OnboardingView::Step::shortcut,
            .title = norvale::tr("Choose your shortcut", "Welcome, step 4: the title"),
            .text = norvale::tr("Press it in any app. Type to find a tab or a window; Return switches to it.",
                       "Welcome, step 4: the line under the title"),
            .back = std::move(back),
            .next = StepFooter::Next{norvale::tr("Continue", "The welcome’s Continue button"), true, std::move(next)},
        },
        content);
    // The first draw runs inside this call, so the place and the button must exist by now.
    // Recorder changes do not rely on this tracking: start, stop and keyDown call refresh
    // themselves.
    redraw.start(this, [this] { refresh(); });
}

ShortcutStep::~ShortcutStep() {
    // Without this the step's hold would end with it anyway; the monitor must not outlive it either.
    monitor.cancel();
    resignActive.cancel();
    suspension.release();
}

std::vector<MiniRow> ShortcutStep::samples() {
    return {
        // Sample hosts of the documentation kind: display text only.
        {"envelope.fill", Color::rgb255(42, 120, 214), "Inbox", "mail.example.com · Work"},
        {"chevron.left.forwardslash.chevron.right", Color::rgb255(110, 110, 115), "Pull requests", "code.example.org"},
        {"pencil.and.outline", Color::rgb255(125, 91, 240), "Design review", "Figma"},
        {"doc.text.fill", Color::rgb255(58, 58, 60), "Weekly plan", "notes.example.net"},
    };
}

std::vector<std::string> ShortcutStep::keys() const {
    const auto& bound = hotkeys.bindings();
    const auto found = bound.find(HotkeyCenter::Target::panel());
    // No binding for the panel is a normal case: the empty list makes refresh show a text in place
    // of the keys.
    if (found == bound.end()) return {};
    return hotkeyParts(found->second);
}

std::string ShortcutStep::buttonTitle(ShortcutRecorder::State state, bool hasKeys) {
    if (ShortcutRecorder::isRecording(state)) return norvale::tr("Cancel", "Welcome, step 4: stops recording the shortcut");
    if (hasKeys) return norvale::tr("Change the shortcut", "Welcome, step 4: the quiet control under the keys");
    return norvale::tr("Record a shortcut", "Welcome, step 4: the quiet control under the keys when none is set");
}

std::string ShortcutStep::buttonAccessibilityLabel(const std::vector<std::string>& keys) {
    if (keys.empty()) return norvale::tr("Record a shortcut", "VoiceOver: the shortcut button with no shortcut set");
    // The key parts follow the translated text, joined by spaces, so the parts "A" and "B" are
    // read as "A B".
    return norvale::tr("Change the shortcut, now ", "VoiceOver: the control under the big keys; the keys") +
           fmt::format("{}", fmt::join(keys, " "));
}

// Returns the text that stands in for the keys, or none when the keys themselves are to be shown.
// The recorder's state is looked at first, so a bound shortcut gives way to the prompt while
// recording.
std::optional<std::string> ShortcutStep::placeText(ShortcutRecorder::State state, bool hasKeys) {
    switch (state) {
    case ShortcutRecorder::State::refused:
        return norvale::tr("macOS uses that one", "The shortcut button when a shortcut macOS keeps was pressed");
    case ShortcutRecorder::State::recording:
        return norvale::tr("Press a shortcut…", "The shortcut button while it waits for a key");
    case ShortcutRecorder::State::idle: break;
    }
    if (hasKeys) return std::nullopt;
    return norvale::tr("No shortcut yet", "Welcome, step 4: the keys’ place when no shortcut is set");
}

std::string ShortcutStep::noteText(bool opened) {
    return opened ? norvale::tr("That’s the panel. Tap the shortcut twice to go back to where you were.",
                       "Welcome, step 4: the note once the panel has opened")
                  : norvale::tr("Press it now: the real panel opens over this window.",
                       "Welcome, step 4: the note before the panel has opened");
}

std::vector<BigKey*> ShortcutStep::caps() const { return place->caps(); }

QString ShortcutStep::shownPlaceText() const { return place->text(); }

void ShortcutStep::refresh() {
    const std::vector<std::string> shownKeys = keys();
    const auto text = placeText(recorderState, !shownKeys.empty());
    if (text) {
        const bool refused = recorderState == ShortcutRecorder::State::refused;
        // A refused keystroke still counts as recording, so the border keeps the brand colour
        // while the text takes the warning colour.
        const Color border = ShortcutRecorder::isRecording(recorderState) ? Theme::brand() : Theme::primary().opacity(0.18);
        place->showText(QString::fromStdString(*text), refused ? Theme::warning() : Theme::secondary(), border);
    } else {
        // Passing `opened` keeps the keys lit when they are drawn again after the panel has opened
        // once.
        place->showKeys(shownKeys, opened);
    }
    // The cast relies on the constructor, which creates this button as a QuietButton.
    static_cast<QuietButton*>(button)->setLabel(QString::fromStdString(buttonTitle(recorderState, !shownKeys.empty())));
    button->setAccessibleName(QString::fromStdString(buttonAccessibilityLabel(shownKeys)));
}

void ShortcutStep::start() {
    recorderState = ShortcutRecorder::State::recording;
    // Held off first, so that pressing a shortcut already in use can be recorded instead of
    // triggering its action.
    suspension = hotkeys.suspend();
    monitor = platform::events().addLocalMonitor(eventMask(EventType::keyDown), [this](const Event& event) {
        keyDown(event);
        // Nothing typed while the step records reaches a window or a control.
        return std::optional<Event>();
    });
    // A local monitor hears only keys sent to this program, so recording ends when another app
    // becomes active.
    resignActive = platform::application().observeDidResignActive([this] { stop(); });
    refresh();
}

// Undoes all that start set up. It is reached from the button, a finished key press, the loss of
// focus and the step being hidden, and also from within the monitor's own callback through
// keyDown.
void ShortcutStep::stop() {
    monitor.cancel();
    resignActive.cancel();
    recorderState = ShortcutRecorder::State::idle;
    // Only this step's hold ends: another recorder still waiting keeps the shortcuts quiet.
    suspension.release();
    refresh();
}

void ShortcutStep::keyDown(const Event& event) {
    // The shortcuts macOS keeps are asked for at each key press, so the answer is not tied to the
    // moment recording began.
    const auto outcome = ShortcutRecorder::key(recorderState, event, SystemShortcuts::taken());
    if (outcome.record) {
        // Bound while still held off, so the registration that follows the hold's end includes it.
        hotkeys.set(*outcome.record, HotkeyCenter::Target::panel());
    }
    // Idle covers both ways to finish, Escape and a recorded shortcut; only the second has bound
    // anything above.
    if (outcome.next == ShortcutRecorder::State::idle) {
        stop();
        return;
    }
    // A key the recorder ignores leaves the state alone, and so does a second refusal in a row;
    // neither needs a redraw. A first refusal goes from recording to refused and shows its message
    // while recording goes on.
    if (outcome.next != recorderState) {
        recorderState = outcome.next;
        refresh();
    }
}

void ShortcutStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A further show event while the observer is in place does not add a second one.
    if (panelOpened) return;
    panelOpened = NotificationCenter::shared().observe(PanelController::kDidOpen, [this](const Notification&) {
        // The flag is never reset, so the first opening changes the step for good and later ones
        // do nothing, even after the step was hidden and shown again.
        if (opened) return;
        opened = true;
        // These are the caps on screen now; they are lit directly, without a refresh.
        for (BigKey* cap : caps()) cap->setLit(true);
        drawnPanel->setLit(true);
        stepNote->set(noteText(true), true);
    });
}

void ShortcutStep::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off the screen, or the window closed: no more panel news, and no recording nobody can see.
    panelOpened.cancel();
    // The check avoids a needless redraw when nothing is being recorded.
    if (ShortcutRecorder::isRecording(recorderState)) stop();
}

bool ShortcutStep::event(QEvent* event) {
    // The window is no longer key: the keys meant for the recorder go to another window now.
    if (event->type() == QEvent::WindowDeactivate && ShortcutRecorder::isRecording(recorderState)) stop();
    return QWidget::event(event);
}

}  // namespace norvale
