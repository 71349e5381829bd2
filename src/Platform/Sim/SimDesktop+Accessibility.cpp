// The accessibility side of the desktop as tests drive it: handles on the elements of the tree, trust,
// and the delays and errors a test puts in the way of the program's calls.

#include "Platform/Sim/AXTree.h"
#include "Platform/Sim/SimDesktop+State.h"

#include <algorithm>

namespace norvale::sim {

// ---------------------------------------------------------------------------------------------------
// Handles for tests

AXElement SimDesktop::applicationElement(int pid) const { return AXElement{pid, 0}; }

// The handle is built from the window list as it stands now. A number that matches no window still
// gives an element, with pid 0, so a test gets no error from this call itself.
AXElement SimDesktop::windowElement(std::uint32_t number) const {
    std::lock_guard lock(mutex);
    const Window* w = state->apps.findWindow(number);
    return AXTree::element(w ? w->pid : 0, number, AXTree::Part::window);
}
AXElement SimDesktop::closeButtonElement(std::uint32_t number) const {
    std::lock_guard lock(mutex);
    const Window* w = state->apps.findWindow(number);
    return AXTree::element(w ? w->pid : 0, number, AXTree::Part::closeButton);
}
AXElement SimDesktop::tabElement(std::uint32_t number, int index) const {
    std::lock_guard lock(mutex);
    const Window* w = state->apps.findWindow(number);
    // The index is raised to 0 before the cast, because a negative one would turn into a huge
    // `size_t`; -3 gives the first tab. An index past the last tab is passed on as it is.
    return AXTree::element(w ? w->pid : 0, number, AXTree::Part::tab, std::size_t(std::max(index, 0)));
}
AXElement SimDesktop::tabCloseButtonElement(std::uint32_t number, int index) const {
    std::lock_guard lock(mutex);
    const Window* w = state->apps.findWindow(number);
    return AXTree::element(w ? w->pid : 0, number, AXTree::Part::tabCloseButton, std::size_t(std::max(index, 0)));
}

void SimDesktop::setTrusted(bool trusted) {
    std::lock_guard lock(mutex);
    state->accessibility.trusted = trusted;
}
bool SimDesktop::trusted() const {
    std::lock_guard lock(mutex);
    return state->accessibility.trusted;
}
bool SimDesktop::trustPromptShown() const {
    std::lock_guard lock(mutex);
    return state->accessibility.promptShown;
}
void SimDesktop::setDelay(AXElement e, std::string attribute, double seconds) {
    std::lock_guard lock(mutex);
    // The delay belongs to one attribute of one element. Setting it again replaces the earlier
    // value, and 0 is stored like another number, not taken as a removal.
    state->accessibility.delays[{e.pid, e.node, std::move(attribute)}] = seconds;
}
void SimDesktop::setError(AXElement e, std::string attribute, AXError error) {
    std::lock_guard lock(mutex);
    DesktopAccessibility::AttributeKey key{e.pid, e.node, std::move(attribute)};
    // Success stands for no error in the way, so it removes the entry; when none was set, the
    // erase does nothing.
    if (error == AXError::success)
        state->accessibility.errors.erase(key);
    else
        state->accessibility.errors[key] = error;
}
void SimDesktop::setAppResponseDelay(int pid, double seconds) {
    std::lock_guard lock(mutex);
    // Keyed by pid alone, so it is kept apart from the delays that `setDelay` stores for single
    // attributes.
    state->accessibility.appDelays[pid] = seconds;
}
double SimDesktop::messagingTimeout(AXElement e) const {
    std::lock_guard lock(mutex);
    return state->accessibility.messagingTimeout(e);
}

void SimDesktop::setPrivateCallPresent(PrivateCall call, bool present) {
    std::lock_guard lock(mutex);
    // The first call for a private call adds its entry and later ones overwrite it.
    state->accessibility.privateCalls[call] = present;
}

}  // namespace norvale::sim
