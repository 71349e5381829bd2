/*
 * Answers accessibility questions about simulated windows as a tree of elements, without storing
 * any nodes. An element's number packs the window, the part and an index, and three small
 * functions unpack it again. Whether a part exists, what its children are and what its attributes
 * hold are all worked out from the window's state at the time of the call. An element can
 * therefore outlast the tab or button it stands for, which is what the existence test finds out.
 */
#include "Platform/Sim/AXTree.h"

#include <algorithm>
#include <string>

namespace norvale::sim {

using Part = AXTree::Part;

// The window number fills the top 32 bits, the part the next 8 and the index the low 24. Window 5,
// a part of value 3 and index 2 give 0x0000000503000002. The mask keeps a large index from
// spilling into the part, so index 0x1000000 would come back as 0.
AXElement AXTree::element(int pid, std::uint32_t number, Part part, std::size_t index) {
    return AXElement{pid, (std::uint64_t(number) << 32) | (std::uint64_t(part) << 24) | (std::uint64_t(index) & 0xffffff)};
}
std::uint32_t AXTree::numberOf(AXElement e) { return std::uint32_t(e.node >> 32); }
// The shift leaves the window number above the part's byte, so the mask is needed to drop it.
AXTree::Part AXTree::partOf(AXElement e) { return Part((e.node >> 24) & 0xff); }
std::size_t AXTree::indexOf(AXElement e) { return std::size_t(e.node & 0xffffff); }

// A window with tabs has a web area even when its page has no radio buttons.
bool AXTree::hasWebArea(const SimDesktop::Window& w) { return w.tabs || !w.pageRadioButtons.empty(); }

// The index counts only for the window, which accepts 0 alone, and for the repeated parts: nested
// groups, tabs, their close buttons and page radio buttons. The other parts ignore it.
bool AXTree::exists(const SimDesktop::Window& w, Part part, std::size_t index) {
    switch (part) {
    case Part::window: return index == 0;
    case Part::closeButton: return w.hasCloseButton;
    // A negative depth turned into an unsigned number would be huge and admit any index, so it is
    // raised to 0 first.
    case Part::nestGroup: return w.tabs && index < std::size_t(std::max(w.tabStripDepth, 0));
    case Part::toolbar:
    case Part::tabGroup: return w.tabs.has_value();
    case Part::tab: return w.tabs && index < w.tabs->titles.size();
    case Part::tabCloseButton: return w.tabs && w.tabsHaveCloseButtons && index < w.tabs->titles.size();
    case Part::webGroup:
    case Part::webArea: return hasWebArea(w);
    case Part::pageRadio: return index < w.pageRadioButtons.size();
    }
    // Reached when no case matches, since partOf casts whatever byte the node holds.
    return false;
}

// Expects a part and index that `exists` accepts for this window: the tab group's case reads
// `w.tabs` without testing it.
std::vector<AXElement> AXTree::childrenOf(const SimDesktop::Window& w, Part part, std::size_t index) {
    int pid = w.pid;
    std::uint32_t n = w.number;
    std::vector<AXElement> children;
    // The top of the tab strip: the outermost nested group, or the toolbar itself when nothing
    // wraps it.
    auto stripHead = [&] {
        return w.tabStripDepth > 0 ? element(pid, n, Part::nestGroup, 0) : element(pid, n, Part::toolbar);
    };
    switch (part) {
    case Part::window:
        if (w.hasCloseButton) children.push_back(element(pid, n, Part::closeButton));
        if (w.tabs) children.push_back(stripHead());
        if (hasWebArea(w)) children.push_back(element(pid, n, Part::webGroup));
        break;
    case Part::nestGroup:
        // Each group holds the next one and the last holds the toolbar. With a depth of 2 the
        // chain runs window, group 0, group 1, toolbar, tab group, tabs.
        children.push_back(index + 1 < std::size_t(w.tabStripDepth) ? element(pid, n, Part::nestGroup, index + 1)
                                                                    : element(pid, n, Part::toolbar));
        break;
    case Part::toolbar: children.push_back(element(pid, n, Part::tabGroup)); break;
    case Part::tabGroup:
        for (std::size_t i = 0; i < w.tabs->titles.size(); ++i) children.push_back(element(pid, n, Part::tab, i));
        break;
    case Part::tab:
        // The close button carries its tab's index, so the two can be matched by number.
        if (w.tabsHaveCloseButtons) children.push_back(element(pid, n, Part::tabCloseButton, index));
        break;
    case Part::webGroup: children.push_back(element(pid, n, Part::webArea)); break;
    case Part::webArea:
        for (std::size_t i = 0; i < w.pageRadioButtons.size(); ++i)
            children.push_back(element(pid, n, Part::pageRadio, i));
        break;
    case Part::closeButton:
    case Part::tabCloseButton:
    case Part::pageRadio: break;
    }
    return children;
}

// Has the same precondition as childrenOf, as titles are read by index unchecked. A listed
// attribute with nothing to give answers noValue; a name the part does not list falls out of the
// switch to attributeUnsupported.
std::expected<AXValue, AXError> AXTree::attribute(const SimDesktop::Window& w, Part part, std::size_t index, std::string_view name,
                           bool isMain) {
    using namespace std::string_literals;
    // Answered ahead of the switch for every part, so a leaf gives an empty list rather than an
    // error.
    if (name == ax::children) return AXValue(childrenOf(w, part, index));
    switch (part) {
    case Part::window:
        if (name == ax::role) return AXValue("AXWindow"s);
        if (name == ax::subrole) return AXValue(w.subrole);
        if (name == ax::title) return AXValue(w.title);
        if (name == ax::position) return AXValue(w.frame.origin);
        if (name == ax::size) return AXValue(w.frame.size);
        if (name == ax::minimized) return AXValue(w.minimized);
        if (name == ax::fullScreen) return AXValue(w.fullScreen);
        if (name == ax::main) return AXValue(isMain);
        if (name == ax::closeButton) {
            if (!w.hasCloseButton) return std::unexpected(AXError::noValue);
            // Equal to the element childrenOf lists, since the same window and part pack to the
            // same number.
            return AXValue(element(w.pid, w.number, Part::closeButton));
        }
        if (name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::closeButton:
    case Part::tabCloseButton:
        if (name == ax::role) return AXValue("AXButton"s);
        if (name == ax::subrole) return AXValue("AXCloseButton"s);
        if (name == ax::description) return AXValue(part == Part::closeButton ? "close button"s : "Close Tab"s);
        if (name == ax::title) return std::unexpected(AXError::noValue);
        break;
    case Part::nestGroup:
    case Part::webGroup:
        if (name == ax::role) return AXValue("AXGroup"s);
        if (name == ax::subrole || name == ax::title || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::toolbar:
        if (name == ax::role) return AXValue("AXToolbar"s);
        if (name == ax::subrole || name == ax::title || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::tabGroup:
        if (name == ax::role) return AXValue("AXTabGroup"s);
        if (name == ax::subrole || name == ax::title || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::tab:
        if (name == ax::role) return AXValue("AXRadioButton"s);
        if (name == ax::subrole) return AXValue("AXTabButton"s);
        if (name == ax::title) return AXValue(w.tabs->titles[index]);
        if (name == ax::description) return AXValue(""s);
        // True for the selected tab alone; a selection that matches no index leaves every tab
        // false.
        if (name == "AXValue") return AXValue(int(index) == w.tabs->selected);
        break;
    case Part::webArea:
        if (name == ax::role) return AXValue("AXWebArea"s);
        if (name == ax::title) return AXValue(w.title);
        if (name == ax::subrole || name == ax::description) return std::unexpected(AXError::noValue);
        break;
    case Part::pageRadio:
        if (name == ax::role) return AXValue("AXRadioButton"s);
        if (name == ax::title) return AXValue(w.pageRadioButtons[index]);
        // Tabs share this role, so the missing subrole is what sets a page's own radio button
        // apart from a tab.
        if (name == ax::subrole) return std::unexpected(AXError::noValue);
        if (name == ax::description) return AXValue(""s);
        break;
    }
    return std::unexpected(AXError::attributeUnsupported);
}

}  // namespace norvale::sim
