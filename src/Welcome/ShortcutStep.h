#pragma once

// The welcome's fourth step: the panel's shortcut as large key caps, a recorder to choose another in
// place, a drawing of the panel, and a note that changes once the real panel has opened while the step
// is on screen (as a rule because the user pressed the shortcut): then the caps and the drawing light up.
//
// While the recorder waits, the step holds the global shortcuts off (so pressing the current one
// records it instead of opening the panel) and every key press goes to it alone. It waits only while it
// can hear keys meant for it: the step leaving the screen, its window closing or no longer being key,
// and the program being deactivated all end the recording, each giving back only the step's own hold.

#include "Platform/Subscription.h"
#include "Runtime/NotificationCenter.h"
#include "System/HotkeyCenter.h"
#include "Welcome/MiniRow.h"
#include "Welcome/Redraw.h"
#include "Welcome/ShortcutRecorder.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;

namespace norvale {

class BigKey;
class KeyRow;
class MiniPanel;
class StepFrame;
class StepNote;

class ShortcutStep : public QWidget {
    Q_OBJECT
public:
    ShortcutStep(std::function<void()> back, std::function<void()> next, HotkeyCenter& hotkeys,
                 QWidget* parent = nullptr);
    ~ShortcutStep() override;

    // The key-cap texts of the panel's shortcut; empty without one.
    std::vector<std::string> keys() const;
    // The recorder button's text and its label for a screen reader.
    static std::string buttonTitle(ShortcutRecorder::State state, bool hasKeys);
    static std::string buttonAccessibilityLabel(const std::vector<std::string>& keys);
    // The text in the dashed box while recording, or without a shortcut; none when caps show.
    static std::optional<std::string> placeText(ShortcutRecorder::State state, bool hasKeys);
    static std::string noteText(bool opened);
    // The drawn panel's four sample rows.
    static std::vector<MiniRow> samples();

    ShortcutRecorder::State state() const { return recorderState; }
    bool hasOpened() const { return opened; }
    const std::vector<MiniRow>& rows() const { return sampleRows; }
    QAbstractButton* recorderButton() const { return button; }
    std::vector<BigKey*> caps() const;
    // The dashed box's text when it shows; empty otherwise.
    QString shownPlaceText() const;
    MiniPanel* panel() const { return drawnPanel; }
    StepNote* note() const { return stepNote; }
    StepFrame* frame() const { return stepFrame; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void start();
    void stop();
    void keyDown(const Event& event);
    void refresh();

    HotkeyCenter& hotkeys;
    ShortcutRecorder::State recorderState = ShortcutRecorder::State::idle;
    bool opened = false;
    std::vector<MiniRow> sampleRows;
    HotkeyCenter::Suspension suspension;
    Subscription monitor;
    Subscription resignActive;
    NotificationCenter::Subscription panelOpened;
    Redraw redraw;
    StepFrame* stepFrame;
    KeyRow* place;
    QAbstractButton* button;
    MiniPanel* drawnPanel;
    StepNote* stepNote;
};

}  // namespace norvale
