#pragma once

// The accessibility tree, derived from the desktop's windows:
//
//   application (AXApplication)
//     window (AXWindow, AXStandardWindow)
//       close button (AXButton, AXCloseButton)              when the window has one
//       group x tabStripDepth (AXGroup)                     extra nesting some browsers have
//         toolbar (AXToolbar)                               browser windows
//           tab group (AXTabGroup)
//             tab (AXRadioButton, AXTabButton)              one per tab, titled
//               close tab button (AXButton, AXCloseButton)
//       group (AXGroup)                                     browser windows and pages with radio buttons
//         web area (AXWebArea)
//           radio button (AXRadioButton)                    inside the page: never a tab
//
// An element's node packs the window number (high 32 bits), the part (8 bits) and an index (24 bits);
// node 0 is the application. Elements are resolved afresh at each call, so one whose window or tab has
// gone answers `invalidUIElement`.

#include "Platform/Accessibility.h"
#include "Platform/Sim/SimDesktop.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

namespace norvale::sim {

struct AXTree {
    enum class Part : std::uint64_t {
        window = 0,
        closeButton = 1,
        nestGroup = 2,
        toolbar = 3,
        tabGroup = 4,
        tab = 5,
        tabCloseButton = 6,
        webGroup = 7,
        webArea = 8,
        pageRadio = 9,
    };

    static AXElement element(int pid, std::uint32_t number, Part part, std::size_t index = 0);
    static std::uint32_t numberOf(AXElement element);
    static Part partOf(AXElement element);
    static std::size_t indexOf(AXElement element);

    static bool hasWebArea(const SimDesktop::Window& window);
    // Whether the part exists in the window as it is now.
    static bool exists(const SimDesktop::Window& window, Part part, std::size_t index);
    static std::vector<AXElement> childrenOf(const SimDesktop::Window& window, Part part, std::size_t index);
    // An attribute of a part of the window; `isMain` says whether the window is its app's main window.
    static std::expected<AXValue, AXError> attribute(const SimDesktop::Window& window, Part part, std::size_t index,
                                                     std::string_view name, bool isMain);
};

}  // namespace norvale::sim
