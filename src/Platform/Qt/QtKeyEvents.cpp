#include "Platform/Qt/QtKeyEvents.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <unordered_map>
#include <utility>

namespace norvale {

namespace {

// Where each character sits on the US layout, shifted characters on their unshifted key.
const std::unordered_map<int, std::uint16_t>& mainKeys() {
    static const std::unordered_map<int, std::uint16_t> table{
        {Qt::Key_A, 0},          {Qt::Key_S, 1},           {Qt::Key_D, 2},          {Qt::Key_F, 3},
        {Qt::Key_H, 4},          {Qt::Key_G, 5},           {Qt::Key_Z, 6},          {Qt::Key_X, 7},
        {Qt::Key_C, 8},          {Qt::Key_V, 9},           {Qt::Key_B, 11},         {Qt::Key_Q, 12},
        {Qt::Key_W, 13},         {Qt::Key_E, 14},          {Qt::Key_R, 15},         {Qt::Key_Y, 16},
        {Qt::Key_T, 17},         {Qt::Key_1, 18},          {Qt::Key_Exclam, 18},    {Qt::Key_2, 19},
        {Qt::Key_At, 19},        {Qt::Key_3, 20},          {Qt::Key_NumberSign, 20}, {Qt::Key_4, 21},
        {Qt::Key_Dollar, 21},    {Qt::Key_6, 22},          {Qt::Key_AsciiCircum, 22}, {Qt::Key_5, 23},
        {Qt::Key_Percent, 23},   {Qt::Key_Equal, 24},      {Qt::Key_Plus, 24},      {Qt::Key_9, 25},
        {Qt::Key_ParenLeft, 25}, {Qt::Key_7, 26},          {Qt::Key_Ampersand, 26}, {Qt::Key_Minus, 27},
        {Qt::Key_Underscore, 27}, {Qt::Key_8, 28},         {Qt::Key_Asterisk, 28},  {Qt::Key_0, 29},
        {Qt::Key_ParenRight, 29}, {Qt::Key_BracketRight, 30}, {Qt::Key_BraceRight, 30}, {Qt::Key_O, 31},
        {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33}, {Qt::Key_BraceLeft, 33}, {Qt::Key_I, 34},
        {Qt::Key_P, 35},         {Qt::Key_Return, 36},     {Qt::Key_L, 37},         {Qt::Key_J, 38},
        {Qt::Key_Apostrophe, 39}, {Qt::Key_QuoteDbl, 39},  {Qt::Key_K, 40},         {Qt::Key_Semicolon, 41},
        {Qt::Key_Colon, 41},     {Qt::Key_Backslash, 42},  {Qt::Key_Bar, 42},       {Qt::Key_Comma, 43},
        {Qt::Key_Less, 43},      {Qt::Key_Slash, 44},      {Qt::Key_Question, 44},  {Qt::Key_N, 45},
        {Qt::Key_M, 46},         {Qt::Key_Period, 47},     {Qt::Key_Greater, 47},   {Qt::Key_Tab, 48},
        {Qt::Key_Backtab, 48},   {Qt::Key_Space, 49},      {Qt::Key_QuoteLeft, 50}, {Qt::Key_AsciiTilde, 50},
        {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},     {Qt::Key_Meta, 59},      {Qt::Key_Control, 55},
        {Qt::Key_Shift, 56},     {Qt::Key_Alt, 58},        {Qt::Key_AltGr, 61},     {Qt::Key_Enter, 76},
        {Qt::Key_F5, 96},        {Qt::Key_F6, 97},         {Qt::Key_F7, 98},        {Qt::Key_F3, 99},
        {Qt::Key_F8, 100},       {Qt::Key_F9, 101},        {Qt::Key_F11, 103},      {Qt::Key_F13, 105},
        {Qt::Key_F16, 106},      {Qt::Key_F14, 107},       {Qt::Key_F10, 109},      {Qt::Key_F12, 111},
        {Qt::Key_F15, 113},      {Qt::Key_Help, 114},      {Qt::Key_Insert, 114},   {Qt::Key_Home, 115},
        {Qt::Key_PageUp, 116},   {Qt::Key_Delete, 117},    {Qt::Key_F4, 118},       {Qt::Key_End, 119},
        {Qt::Key_F2, 120},       {Qt::Key_PageDown, 121},  {Qt::Key_F1, 122},       {Qt::Key_Left, 123},
        {Qt::Key_Right, 124},    {Qt::Key_Down, 125},      {Qt::Key_Up, 126},
    };
    return table;
}

// The keypad has keys of its own for its digits and signs.
const std::unordered_map<int, std::uint16_t>& keypadKeys() {
    static const std::unordered_map<int, std::uint16_t> table{
        {Qt::Key_Period, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},  {Qt::Key_Clear, 71}, {Qt::Key_Slash, 75},
        {Qt::Key_Enter, 76},  {Qt::Key_Minus, 78},    {Qt::Key_Equal, 81}, {Qt::Key_0, 82},     {Qt::Key_1, 83},
        {Qt::Key_2, 84},      {Qt::Key_3, 85},        {Qt::Key_4, 86},     {Qt::Key_5, 87},     {Qt::Key_6, 88},
        {Qt::Key_7, 89},      {Qt::Key_8, 91},        {Qt::Key_9, 92},
    };
    return table;
}

// The flag a modifier key holds down, for the keys that are modifiers.
std::optional<std::uint64_t> flagOfModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift: return modifier::shift;
    case Qt::Key_Control: return modifier::command;
    case Qt::Key_Meta: return modifier::control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return modifier::option;
    default: return std::nullopt;
    }
}

}  // namespace

QtKeyEvents::QtKeyEvents(Deliver deliver, QObject* parent) : QObject(parent), deliver(std::move(deliver)) {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

QtKeyEvents::~QtKeyEvents() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

std::optional<std::uint16_t> QtKeyEvents::keyCode(int key, bool keypad) {
    if (keypad) {
        if (auto found = keypadKeys().find(key); found != keypadKeys().end()) return found->second;
    }
    if (auto found = mainKeys().find(key); found != mainKeys().end()) return found->second;
    return std::nullopt;
}

std::uint64_t QtKeyEvents::modifierFlags(Qt::KeyboardModifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= modifier::shift;
    if (modifiers & Qt::ControlModifier) flags |= modifier::command;
    if (modifiers & Qt::MetaModifier) flags |= modifier::control;
    if (modifiers & Qt::AltModifier) flags |= modifier::option;
    if (modifiers & Qt::KeypadModifier) flags |= modifier::numericPad;
    return flags;
}

std::optional<Event> QtKeyEvents::event(const QKeyEvent& key) {
    const bool pressed = key.type() != QEvent::KeyRelease;
    auto code = keyCode(key.key(), key.modifiers().testFlag(Qt::KeypadModifier));
    if (!code) return std::nullopt;
    Event event{.type = pressed ? EventType::keyDown : EventType::keyUp,
                .keyCode = *code,
                .modifierFlags = modifierFlags(key.modifiers()),
                .isARepeat = key.isAutoRepeat()};
    // Platforms disagree whether a modifier key's own press and release carry its flag; the system's
    // flags-changed event always has it held after a press and gone after a release.
    if (auto flag = flagOfModifierKey(key.key())) {
        event.type = EventType::flagsChanged;
        event.isARepeat = false;
        event.modifierFlags = pressed ? (event.modifierFlags | *flag) : (event.modifierFlags & ~*flag);
    }
    return event;
}

bool QtKeyEvents::swallowed(const QKeyEvent& key) {
    auto converted = event(key);
    if (!converted) return false;
    // A menu the toolkit popped up has the keyboard while it is open, as a menu being tracked has it on the
    // Mac: its keys are the menu's alone and no monitor sees them. A modifier held or let go meanwhile
    // still changes what the keyboard holds.
    if (QApplication::activePopupWidget() && converted->type != EventType::flagsChanged) return false;
    return !deliver(*converted);
}

bool QtKeyEvents::isSameDelivery(const QEvent* event, QObject* watched) const {
    if (event != lastEvent || !lastReceiver) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (auto* window = qobject_cast<QWindow*>(lastReceiver.data())) return widget->window()->windowHandle() == window;
    auto* last = qobject_cast<QWidget*>(lastReceiver.data());
    return last && last != widget && widget->isAncestorOf(last);
}

bool QtKeyEvents::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A delivery a monitor swallowed stops at its first receiver, so a later receiver saw it go on.
    if (isSameDelivery(event, watched)) {
        lastReceiver = watched;
        return false;
    }
    lastEvent = event;
    lastReceiver = watched;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    switch (type) {
    case QEvent::ShortcutOverride: {
        const bool gone = swallowed(key);
        pendingPress = Override{key.key(), key.modifiers(), gone};
        // Accepting the override keeps a window's shortcuts from taking a key a monitor swallowed.
        if (gone) event->accept();
        return gone;
    }
    case QEvent::KeyPress: {
        auto asked = std::exchange(pendingPress, std::nullopt);
        if (asked && asked->key == key.key() && asked->modifiers == key.modifiers()) return asked->swallowed;
        return swallowed(key);
    }
    default:
        pendingPress.reset();
        return swallowed(key);
    }
}

}  // namespace norvale
