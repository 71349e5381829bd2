#pragma once

// The control that sets, changes or clears one global shortcut. A click makes it wait for a keystroke:
// the program's global shortcuts are held off meanwhile (so pressing one records it instead of firing
// it) and every key press goes to the recorder alone. It never changes its keystroke itself: it reports
// through `onChange` and shows whatever its owner passes back with `setHotkey`.
//
// Waiting ends with an accepted keystroke, Delete (clears), Escape or a second click (unchanged), and
// also whenever the recorder can no longer hear keys meant for it: its window closes or stops being
// key, or the program is no longer the active app. Each way back gives up the recorder's own hold on
// the shortcuts only, so another recorder still waiting keeps them quiet.

#include "Platform/Events.h"
#include "Platform/Subscription.h"
#include "System/Hotkey.h"
#include "System/HotkeyCenter.h"

#include <QAbstractButton>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace norvale {

class HotkeyRecorder : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(std::optional<Hotkey>)>;

    // What a key press does while the recorder waits.
    enum class KeyAction {
        clear,   // Delete or Forward Delete: the shortcut goes
        cancel,  // Escape: the shortcut stays
        ignore,  // no Control, Option or Command and not a function key: keep waiting
        refuse,  // a keystroke macOS keeps: say so and keep waiting
        record,  // the new shortcut
    };
    struct KeyOutcome {
        KeyAction action = KeyAction::ignore;
        std::optional<Hotkey> hotkey;  // for `record`
        bool operator==(const KeyOutcome&) const = default;
    };

    static constexpr std::uint16_t deleteKey = 51;
    static constexpr std::uint16_t forwardDeleteKey = 117;
    static constexpr std::uint16_t escapeKey = 53;

    static constexpr int spacing = 6;
    static constexpr int crossSide = 20;
    static constexpr double buttonRadius = 8;
    static constexpr double capRadius = 5;
    static constexpr int minimumHeight = 26;
    static constexpr int recordingMinimumWidth = 104;
    static constexpr int textPadding = 10;
    static constexpr int capSpacing = 3;
    static constexpr int capMinimumSide = 20;
    static constexpr int capPadding = 3;
    static constexpr double hoverSeconds = 0.12;

    HotkeyRecorder(std::optional<Hotkey> hotkey, OnChange onChange, HotkeyCenter& center,
                   QWidget* parent = nullptr);
    ~HotkeyRecorder() override;

    // The keystroke to show, as the owner has it now.
    void setHotkey(std::optional<Hotkey> hotkey);
    const std::optional<Hotkey>& hotkey() const { return shown; }

    bool isRecording() const { return recording; }
    bool isTakenByMac() const { return takenByMac; }
    bool isHovered() const { return hovered; }
    // Visible and clickable: a shortcut is set, nothing is being recorded and the pointer is over the recorder.
    bool crossShown() const { return shown && !recording && hovered; }

    QAbstractButton* mainButton() const { return main; }
    QAbstractButton* crossButton() const { return cross; }

    // The main button's text in the recording and empty states; none when it shows key caps.
    std::optional<std::string> label() const;
    // The main button's label for a screen reader.
    std::string accessibilityLabel() const;

    static KeyOutcome outcome(const Event& event, const std::set<Hotkey>& takenByMac);

    // Painting, shared with the two buttons.
    double hoverLevel() const { return hoverProgress; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void start();
    void stop();
    // Removes the monitor and the filter and ends the hold, without drawing anything.
    void stopListening();
    void keyDown(const Event& event);
    void setHovered(bool on);
    void refresh();

    std::optional<Hotkey> shown;
    OnChange onChange;
    HotkeyCenter& center;
    bool recording = false;
    bool takenByMac = false;
    bool hovered = false;
    double hoverProgress = 0;
    Subscription monitor;
    Subscription resignActive;
    HotkeyCenter::Suspension suspension;
    QAbstractButton* cross = nullptr;
    QAbstractButton* main = nullptr;
    QPointer<QVariantAnimation> hoverAnimation;
};

}  // namespace norvale
