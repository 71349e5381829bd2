#pragma once

// Real typing for the program's own windows. Qt hands key presses straight to its widgets; the program
// expects them, as the system delivers them, first at its local key and flags monitors (the panel's keys,
// its actions menu, the shortcut recorders), as the system's key codes and modifier flags. This filter
// sits in front of every window of the application: each key press and release is told to `deliver`
// once, before any view or shortcut sees it, and a monitor that swallows it keeps it from Qt too. While a
// popped-up menu is open its keys are its own.
//
// Qt names the keys as a Mac keyboard engraves them for the US layout (Qt's key is the character, so the
// key code is where that character sits there). Its modifiers stand as Qt itself maps them on a Mac:
// Qt's Control is the Command key and Meta is Control, so the PC's Ctrl key types the Command shortcuts.

#include "Platform/Events.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

namespace norvale {

class QtKeyEvents : public QObject {
    Q_OBJECT
public:
    // Hands an event to the local monitors: the event to let go on, none when a monitor swallowed it.
    using Deliver = std::function<std::optional<Event>(const Event&)>;

    explicit QtKeyEvents(Deliver deliver, QObject* parent = nullptr);
    ~QtKeyEvents() override;

    // The system's event for a Qt key event of type KeyPress, KeyRelease or ShortcutOverride; none for a
    // key the Mac keyboard has no code for.
    static std::optional<Event> event(const QKeyEvent& key);
    // The key code of a Qt key, with the keypad's own codes for keypad digits and signs.
    static std::optional<std::uint16_t> keyCode(int key, bool keypad);
    static std::uint64_t modifierFlags(Qt::KeyboardModifiers modifiers);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Delivers a press or release; true when a monitor swallowed it.
    bool swallowed(const QKeyEvent& key);
    // The same Qt event reaching the next receiver of one delivery: the focus widget after its window,
    // or a parent after a child that passed it on.
    bool isSameDelivery(const QEvent* event, QObject* watched) const;

    Deliver deliver;
    // The event last seen, and where, so its later receivers don't deliver it again.
    const QEvent* lastEvent = nullptr;
    QPointer<QObject> lastReceiver;
    // Qt asks the focus widget whether it overrides shortcuts before the press itself: the press is
    // delivered then, and the press that follows is decided by that answer.
    struct Override {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool swallowed = false;
    };
    std::optional<Override> pendingPress;
};

}  // namespace norvale
