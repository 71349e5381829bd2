#include "Platform/Sim/SimHotKeys.h"

#include "Platform/Sim/SimDesktop.h"

namespace norvale::sim {

OSStatus SimHotKeys::installEventHandler(Handler handler) { return desktop.installHotKeyHandler(std::move(handler)); }
std::expected<HotKeys::HotKeyRef, OSStatus> SimHotKeys::registerHotKey(std::uint16_t keyCode, std::uint32_t modifiers,
                                                                       EventHotKeyID id) {
    return desktop.registerHotKey(keyCode, modifiers, id);
}
OSStatus SimHotKeys::unregisterHotKey(HotKeyRef ref) { return desktop.unregisterHotKey(ref); }
std::optional<std::string> SimHotKeys::translateKey(std::uint16_t keyCode) const { return desktop.translateKey(keyCode); }
std::string SimHotKeys::currentLayoutName() const { return desktop.currentLayoutName(); }

}  // namespace norvale::sim
