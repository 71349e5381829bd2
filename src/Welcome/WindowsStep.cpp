/*
 * Builds the window switcher's step once and afterwards keeps it in line with two things that can
 * change while it is open: the shortcut's binding and the Screen Recording permission. The
 * constructor lays out the widgets and hands refresh to redraw; refresh reads both again and
 * passes them on to the key caps, the frame's text, the drawing, the note and the button. line and
 * noteText give the words both times, so the first picture and later ones agree.
 */
#include "Welcome/WindowsStep.h"

#include "Platform/Platform.h"
#include "Platform/ScreenCapture.h"
#include "Runtime/Localized.h"
#include "System/CheckRun.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"
#include "System/SystemSettingsPane.h"
#include "ViewKit/HotkeyParts.h"
#include "Welcome/KeyRow.h"
#include "Welcome/Entrance.h"
#include "Welcome/MiniSwitcher.h"
#include "Welcome/QuietButton.h"
#include "Welcome/StepFrame.h"
#include "Welcome/StepNote.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace norvale {

WindowsStep::WindowsStep(std::function<void()> back, std::function<void()> next, HotkeyCenter& hotkeys,
                         Permissions& permissions, QWidget* parent)
    : QWidget(parent), hotkeys(hotkeys), permissions(permissions), watch(permissions, this) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(22);

    keyRow = new KeyRow;
    column->addWidget(entrance(keyRow, 2));

    // Read once, so the drawing and the note start from the same answer.
    const bool pictures = permissions.screenRecording();
    drawn = new MiniSwitcher(pictures);
    drawn->setFixedSize(676, 178);
    column->addWidget(entrance(drawn, 3), 0, Qt::AlignHCenter);

    auto* permissionLine = new QWidget;
    // A fixed height keeps the line in place when refresh hides the button.
    permissionLine->setFixedHeight(26);
    auto* lineLayout = new QHBoxLayout(permissionLine);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(10);
    stepNote = new StepNote(noteText(pictures), pictures);
    allow = new QuietButton(QString::fromStdString(norvale::tr("Allow…", "Welcome, step 5: the button that asks for Screen Recording")));
    connect(allow, &QAbstractButton::clicked, this, [this] { requestScreenRecording(); });
    lineLayout->addWidget(stepNote, 0, Qt::AlignVCenter);
    lineLayout->addWidget(allow, 0, Qt::AlignVCenter);
    lineLayout->setAlignment(Qt::AlignCenter);
    column->addWidget(entrance(permissionLine, 4));

    stepFrame = StepFrame::install(
        this, StepFrame::Options{
            .step = OnboardingView::Step::windows,
            .title = norvale::tr("Switch windows", "Settings: the shortcut that shows every open window as a row to switch between"),
            .text = line(keys()),
            .back = std::move(back),
            .next = StepFooter::Next{norvale::tr("Continue", "The welcome’s Continue button"), true, std::move(next)},
        },
        content);
    // Started last, because refresh uses the frame, the key row, the drawing, the note and the
    // button, and those pointers hold nothing until they are assigned above.
    redraw.start(this, [this] { refresh(); });
}

// Looks the binding up afresh on each call, so a shortcut changed in the meantime is seen by the
// next refresh.
std::vector<std::string> WindowsStep::keys() const {
    const auto& bound = hotkeys.bindings();
    const auto found = bound.find(HotkeyCenter::Target::windows());
    if (found == bound.end()) return {};
    return hotkeyParts(found->second);
}

// The caps are joined without a gap, so "⌥" and "Tab" read "⌥Tab" in the sentence. Without caps
// the sentence would have a hole, so another one is used.
std::string WindowsStep::line(const std::vector<std::string>& keys) {
    if (keys.empty())
        return norvale::tr("Every open window in one place. Set its shortcut in Settings › Shortcuts.",
                  "Welcome, step 5: the line under the title when the window switcher has no shortcut");
    // The keys are an argument, never part of the format.
    return trf("Press {} to see every open window. The arrow keys or typing choose one; Return switches.",
               "Welcome, step 5: the line under the title; the shortcut’s keys", fmt::format("{}", fmt::join(keys, "")));
}

std::string WindowsStep::noteText(bool pictures) {
    return pictures ? norvale::tr("Each card shows its window’s picture.", "Welcome, step 5: the note once Screen Recording is allowed")
                    : norvale::tr("Optional: Screen Recording shows each window’s picture.",
                         "Welcome, step 5: the optional line about Screen Recording");
}

int WindowsStep::capCount() const { return int(keyRow->caps().size()); }

void WindowsStep::refresh() {
    const std::vector<std::string> now = keys();
    // The caps are rebuilt only on a change. Comparing the count as well catches a key row that
    // does not yet show what shownKeys says; at the first refresh shownKeys is still empty, so a
    // bound shortcut differs and its caps are filled in.
    if (now != shownKeys || capCount() != int(now.size())) {
        shownKeys = now;
        keyRow->showKeys(shownKeys, false);
        stepFrame->setText(line(shownKeys));
    }
    // The permission is passed on at each refresh, unlike the keys, so a grant given or withdrawn
    // elsewhere changes the drawing, the note and the button together.
    const bool pictures = permissions.screenRecording();
    drawn->setPictures(pictures);
    stepNote->set(noteText(pictures), pictures);
    allow->setVisible(!pictures);
}

// Changes nothing in the step itself: the outcome shows when refresh next reads the permission.
void WindowsStep::requestScreenRecording() {
    // A check run asks for nothing and opens nothing.
    if (CheckRun::isCheckRun()) return;
    (void)platform::screenCapture().request();
    // The request's result is dropped, so the settings pane opens whatever the answer was.
    SystemSettingsPane::open(SystemSettingsPane::screenCapture);
}

}  // namespace norvale
