#include "Platform/Sim/DesktopInput.h"

#include "Platform/Sim/DesktopRecord.h"

#include <fmt/format.h>

namespace norvale::sim {

void DesktopInput::postHotKeyEvent(HotKeyEvent event) const {
    // The handler in force when the key went down hears it, even if another is installed meanwhile.
    auto handler = hotKeyHandler;
    if (!handler) return;
    postToProgram([handler, event] { (*handler)(event); });
}

std::string DesktopInput::comboName(std::uint16_t keyCode, std::uint32_t modifiers) {
    std::string name;
    if (modifiers & carbon::controlKey) name += "⌃";
    if (modifiers & carbon::optionKey) name += "⌥";
    if (modifiers & carbon::shiftKey) name += "⇧";
    if (modifiers & carbon::cmdKey) name += "⌘";
    return fmt::format("{}key {}", name, keyCode);
}

}  // namespace norvale::sim
