#include "Staged/TryRun.h"

#include "Foundation/Text.h"
#include "MenuBar/Host/StatusItemController.h"
#include "Platform/Application.h"
#include "Platform/Events.h"
#include "Platform/Platform.h"
#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimMac.h"
#include "Platform/Sim/SimBrowser.h"
#include "Platform/Sim/SimMultitouch.h"
#include "Staged/SceneDefaults.h"
#include "Staged/ScreenPicture.h"
#include "Support/DiagnosticReport.h"
#include "System/UserDefaults.h"
#include "Settings/SettingsOpener.h"
#include "Welcome/OnboardingOpener.h"

#include <QApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QWidget>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <utility>

namespace norvale {

namespace {

using Target = HotkeyCenter::Target;

void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What the simulated desktop and browsers do; they may tell it from their own threads.
void printDesktopLine(const std::string& line) {
    static std::mutex output;
    std::lock_guard lock(output);
    std::printf("    [desktop] %s\n", line.c_str());
    std::fflush(stdout);
}

constexpr const char* kHelp =
    "Type panel, back, forward, switcher, switcher back, previous, next or pin N to press a shortcut; "
    "hold previous or hold next to keep one held; swipe FINGERS left or right on the trackpad; type TEXT; "
    "key NAME (return, escape, tab, delete, up, down, left, right, space, a letter, with cmd+, ctrl+, opt+ "
    "or shift+); menu or menu N; settings; welcome; report; q to quit.";

// How far a swipe's fingers move between two frames, in the trackpad's own units (its width is 1).
constexpr float kSwipeFrame = 0.02f;
// A first swipe travels far enough to open the switcher (0.05) and move one card (0.07 more); a swipe
// with the fingers already down moves one card more.
constexpr float kFirstSwipe = 0.14f;
constexpr float kNextSwipe = 0.08f;
// The room between fingers on the trackpad.
constexpr float kFingerSpread = 0.06f;

// The modifier keys of a shortcut as they go down, each with its key code.
const std::array<std::pair<std::uint64_t, std::uint16_t>, 4> kModifierKeys{{
    {modifier::control, 59},
    {modifier::option, 58},
    {modifier::shift, 56},
    {modifier::command, 55},
}};

const std::array<std::pair<std::string_view, Target>, 7> kShortcuts{{
    {"panel", Target::panel()},
    {"back", Target::back()},
    {"forward", Target::forward()},
    {"switcher", Target::windows()},
    {"switcher back", Target::windowsBack()},
    {"previous", Target::previousWindow()},
    {"next", Target::nextWindow()},
}};

const std::array<std::pair<std::string_view, int>, 10> kNamedKeys{{
    {"return", Qt::Key_Return},
    {"escape", Qt::Key_Escape},
    {"tab", Qt::Key_Tab},
    {"delete", Qt::Key_Backspace},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"space", Qt::Key_Space},
    {"forwarddelete", Qt::Key_Delete},
}};

// Qt's modifiers as a Mac keyboard's: Qt's Control stands for Command and Meta for Control.
const std::array<std::pair<std::string_view, Qt::KeyboardModifier>, 4> kModifierWords{{
    {"cmd", Qt::ControlModifier},
    {"ctrl", Qt::MetaModifier},
    {"opt", Qt::AltModifier},
    {"shift", Qt::ShiftModifier},
}};

std::optional<std::size_t> number(std::string_view text) {
    std::size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The Qt key of one typed character on a US keyboard; 0 for one it has no key of its own for.
int keyOf(char c) {
    if (c >= 'a' && c <= 'z') return Qt::Key_A + (c - 'a');
    if (c >= 'A' && c <= 'Z') return Qt::Key_A + (c - 'A');
    if (c >= '0' && c <= '9') return Qt::Key_0 + (c - '0');
    if (c == ' ') return Qt::Key_Space;
    if (static_cast<unsigned char>(c) < 0x80 && c > ' ') return static_cast<unsigned char>(c);
    return 0;
}

}  // namespace

TryRun::TryRun(sim::SimMac& mac, std::optional<std::filesystem::path> pictures, Favicons::Fetcher siteIcons)
    : mac(mac),
      pictures(std::move(pictures)),
      steps(std::move(siteIcons)),
      targets(steps),
      delegate(steps, targets, [this]() -> const HotkeyCenter::Bindings& { return steps.program().hotkeys.bindings(); }) {
    // The scene's own settings go in before anything reads them.
    SceneDefaults::apply(mac.scene(), UserDefaults::app());
    mac.desktop().setJournalEcho(printDesktopLine);
    for (const auto& browser : mac.browsers()) browser->setJournalEcho(printDesktopLine);
}

std::string TryRun::pictureName(int number, std::string_view step) {
    std::string words;
    for (char c : step) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept) words += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!words.empty() && words.back() != '-') words += '-';
        if (words.size() >= 40) break;
    }
    while (!words.empty() && words.back() == '-') words.pop_back();
    return fmt::format("{:02}{}{}.png", number, words.empty() ? "" : "-", words);
}

Task<void> TryRun::start() {
    busy = true;
    say("Norvale is running against a simulated Mac.");
    if (pictures) {
        std::error_code error;
        std::filesystem::create_directories(*pictures, error);
        say(fmt::format("Pictures of the screen go to {}", pictures->string()));
    }
    delegate.applicationDidFinishLaunching();
    say(kHelp);
    started = true;
    if (!press(Target::panel())) say("The panel has no shortcut.");
    auto settling = settle("panel");
    co_await std::move(settling);
    busy = false;
    spawn(work());
}

void TryRun::typed(const std::string& line) {
    pending.push_back(line);
    spawn(work());
}

void TryRun::inputEnded() {
    ended = true;
    spawn(work());
}

Task<void> TryRun::work() {
    if (busy || !started) co_return;
    busy = true;
    while (!pending.empty() && !quitting) {
        std::string line = std::move(pending.front());
        pending.pop_front();
        auto handling = handle(std::move(line));
        co_await std::move(handling);
    }
    busy = false;
    if (ended) quit();
}

Task<void> TryRun::settle(std::string step) {
    co_await sleep(kSettle);
    takePicture(step);
}

void TryRun::takePicture(const std::string& step) {
    if (!pictures) return;
    const auto file = *pictures / pictureName(++pictureCount, step);
    if (auto written = ScreenPicture::write(file); !written) say(written.error());
    else say(fmt::format("  picture: {}", file.string()));
}

std::optional<Hotkey> TryRun::shortcut(Target target) {
    HotkeyCenter& hotkeys = steps.program().hotkeys;
    for (const auto& [registered, hotkey] : HotkeyCenter::registrations(hotkeys.bindings(), hotkeys.pinsEnabled()))
        if (registered == target) return hotkey;
    return std::nullopt;
}

bool TryRun::press(Target target) {
    auto hotkey = shortcut(target);
    if (!hotkey) return false;
    const auto modifiers = HotkeyCenter::carbonModifiers(hotkey->modifiers);
    mac.desktop().pressHotKey(hotkey->keyCode, modifiers);
    mac.desktop().releaseHotKey(hotkey->keyCode, modifiers);
    return true;
}

Task<void> TryRun::hold(Target target, std::string step) {
    auto hotkey = shortcut(target);
    if (!hotkey) {
        say("That shortcut is not set.");
        co_return;
    }
    sim::SimDesktop& desktop = mac.desktop();
    // The modifier keys go down first, one by one, then the key, which the hot key takes.
    std::uint64_t held = 0;
    for (const auto& [flag, code] : kModifierKeys) {
        if (!(hotkey->modifiers & flag)) continue;
        held |= flag;
        desktop.postEvent(Event{.type = EventType::flagsChanged, .keyCode = code, .modifierFlags = held});
    }
    const auto modifiers = HotkeyCenter::carbonModifiers(hotkey->modifiers);
    desktop.setKeyHeld(hotkey->keyCode, true);
    desktop.pressHotKey(hotkey->keyCode, modifiers);
    co_await sleep(kHold);
    // The picture shows the keys still held: the chain's strip stays only while they are.
    takePicture(step);
    desktop.setKeyHeld(hotkey->keyCode, false);
    desktop.releaseHotKey(hotkey->keyCode, modifiers);
    for (auto key = kModifierKeys.rbegin(); key != kModifierKeys.rend(); ++key) {
        if (!(held & key->first)) continue;
        held &= ~key->first;
        desktop.postEvent(Event{.type = EventType::flagsChanged, .keyCode = key->second, .modifierFlags = held});
    }
    co_await sleep(kSettle / 2);
}

void TryRun::touch(int count, float x) {
    std::vector<sim::SimMultitouch::Contact> contacts;
    for (int finger = 0; finger < count; ++finger)
        contacts.push_back({4, x + (static_cast<float>(finger) - static_cast<float>(count - 1) / 2) * kFingerSpread, 0.5f});
    sim::SimMultitouch& trackpad = mac.services().multitouch();
    for (MultitouchDevice device : trackpad.createDeviceList().value_or(std::vector<MultitouchDevice>{})) {
        trackpad.sendFrame(device, contacts);
        // The trackpad's own thread hands the frame on; the step goes on once it has, as a person's
        // fingers move on only after the trackpad saw them.
        trackpad.waitUntilDelivered();
        return;
    }
}

bool TryRun::swipe(int count, int direction) {
    auto trackpads = mac.services().multitouch().createDeviceList();
    if (!trackpads || trackpads->empty()) return false;
    float travel = kNextSwipe;
    if (!fingers) {
        // The fingers land where the whole swipe stays on the trackpad.
        fingers = Fingers{count, direction > 0 ? 0.3f : 0.7f};
        touch(count, fingers->x);
        travel = kFirstSwipe;
    }
    for (float moved = 0; moved + kSwipeFrame / 2 < travel; moved += kSwipeFrame) {
        fingers->x += static_cast<float>(direction) * kSwipeFrame;
        touch(count, fingers->x);
    }
    return true;
}

Task<void> TryRun::lift() {
    if (!fingers) co_return;
    fingers.reset();
    say("  The fingers lift from the trackpad.");
    touch(0, 0);
    // Lifting switches to the picked window; that is done before the next step begins.
    co_await sleep(kSettle / 2);
}

QWidget* TryRun::keyWindow() {
    // A window that was just shown becomes key through the window system's events: those come first, as
    // they would before a person's key press.
    QCoreApplication::processEvents();
    return QApplication::activeWindow();
}

bool TryRun::deliver(int key, unsigned modifiers, const std::string& text) {
    QWidget* window = keyWindow();
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle) {
        say("No window of Norvale has the keyboard.");
        return false;
    }
    // To the key window, as the window system hands a key press over: the window passes it on to its
    // focused widget.
    const auto held = Qt::KeyboardModifiers::fromInt(static_cast<int>(modifiers));
    const QString characters = QString::fromStdString(text);
    QKeyEvent down(QEvent::KeyPress, key, held, characters);
    QCoreApplication::sendEvent(handle, &down);
    QKeyEvent up(QEvent::KeyRelease, key, held, characters);
    QCoreApplication::sendEvent(handle, &up);
    return true;
}

void TryRun::type(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        // One character at a time, its UTF-8 bytes together.
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
        const std::string character(text.substr(at, length));
        const char first = character.front();
        const bool shifted = length == 1 && first >= 'A' && first <= 'Z';
        // Said once: the rest of the text would go nowhere either.
        if (!deliver(length == 1 ? keyOf(first) : 0, shifted ? Qt::ShiftModifier : Qt::NoModifier, character)) return;
        at += length;
    }
}

bool TryRun::pressKey(std::string_view name) {
    unsigned modifiers = Qt::NoModifier;
    for (auto plus = name.find('+'); plus != std::string_view::npos && plus + 1 < name.size(); plus = name.find('+')) {
        const auto word = name.substr(0, plus);
        auto found = std::find_if(kModifierWords.begin(), kModifierWords.end(), [&](const auto& entry) { return entry.first == word; });
        if (found == kModifierWords.end()) return false;
        modifiers |= found->second;
        name.remove_prefix(plus + 1);
    }
    if (auto found = std::find_if(kNamedKeys.begin(), kNamedKeys.end(), [&](const auto& entry) { return entry.first == name; });
        found != kNamedKeys.end()) {
        deliver(found->second, modifiers, found->second == Qt::Key_Space ? " " : "");
        return true;
    }
    if (name.size() != 1 || !keyOf(name.front())) return false;
    const bool commands = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    deliver(keyOf(name.front()), modifiers, commands ? std::string() : std::string(name));
    return true;
}

void TryRun::listMenu() {
    QtStatusItem* item = steps.program().statusItem.item();
    if (!item) return;
    item->open();
    const auto& lines = item->menu();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MenuItem& line = lines[i];
        if (line.isSeparator) {
            say("      ---");
            continue;
        }
        const QString keys = QtMenu::keyEquivalentText(line);
        say(fmt::format("  {:>3}. {}{}{}", i + 1, line.enabled ? "" : "(disabled) ", line.title,
                        keys.isEmpty() ? "" : "   " + keys.toStdString()));
    }
}

Task<void> TryRun::handle(std::string line) {
    const std::string words = text::trimmed(line);
    if (words.empty()) co_return;
    auto swiped = swipeStep(words);
    // Fingers resting on the trackpad lift before anything else is done, as a person's would.
    if (fingers && (!swiped || swiped->first != fingers->count)) {
        auto lifting = lift();
        co_await std::move(lifting);
    }
    if (words == "q" || words == "quit") {
        quit();
        co_return;
    }
    if (words == "report") {
        Program& parts = program();
        auto reading = DiagnosticReport::text(DiagnosticReport::Sources{
            parts.permissions, parts.profileAccess, parts.hotkeys, parts.detection, parts.registry, parts.pins});
        auto report = co_await std::move(reading);
        say(report);
        co_return;
    }
    if (auto found = std::find_if(kShortcuts.begin(), kShortcuts.end(), [&](const auto& entry) { return entry.first == words; });
        found != kShortcuts.end()) {
        if (!press(found->second)) say(fmt::format("The {} shortcut is not set.", words));
    } else if (words == "hold previous" || words == "hold next") {
        auto holding = hold(words == "hold next" ? Target::nextWindow() : Target::previousWindow(), words);
        co_await std::move(holding);
        co_return;
    } else if (words.starts_with("swipe ")) {
        if (!swiped) {
            say("Swipe with 1 to 5 fingers, left or right: swipe 3 right.");
            co_return;
        }
        if (!swipe(swiped->first, swiped->second)) {
            say("The simulated Mac has no trackpad.");
            co_return;
        }
    } else if (words.starts_with("pin ")) {
        auto slot = number(words.substr(4));
        if (!slot || *slot < 1 || *slot > 9) {
            say("Pins are numbered 1 to 9.");
            co_return;
        }
        if (!press(Target::pin(static_cast<int>(*slot)))) say(fmt::format("Pin {} has no shortcut.", *slot));
    } else if (words.starts_with("type ")) {
        type(std::string_view(line).substr(line.find("type ") + 5));
    } else if (words.starts_with("key ")) {
        if (!pressKey(words.substr(4))) {
            say(fmt::format("There is no key {}.", words.substr(4)));
            co_return;
        }
    } else if (words == "settings") {
        SettingsOpener::open();
    } else if (words == "welcome") {
        OnboardingOpener::open(true);
    } else if (words == "menu") {
        listMenu();
    } else if (words.starts_with("menu ")) {
        // The menu is opened afresh, as a click on the item would, and the line chosen from it.
        auto chosen = number(words.substr(5));
        QtStatusItem* item = steps.program().statusItem.item();
        if (item) item->open();
        if (!item || !chosen || *chosen < 1 || !item->choose({*chosen - 1})) {
            say("That line can't be chosen; menu lists them.");
            co_return;
        }
    } else {
        say(kHelp);
        co_return;
    }
    auto settling = settle(words);
    co_await std::move(settling);
}

std::optional<std::pair<int, int>> TryRun::swipeStep(std::string_view words) {
    if (!words.starts_with("swipe ")) return std::nullopt;
    words.remove_prefix(6);
    const auto space = words.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    auto count = number(words.substr(0, space));
    const auto way = words.substr(space + 1);
    if (!count || *count < 1 || *count > 5 || (way != "left" && way != "right")) return std::nullopt;
    return std::pair{static_cast<int>(*count), way == "right" ? 1 : -1};
}

void TryRun::quit() {
    if (quitting) return;
    quitting = true;
    platform::application().terminate();
}

}  // namespace norvale
