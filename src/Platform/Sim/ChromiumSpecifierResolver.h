#pragma once

// Resolves the object specifiers of an Apple event sent to a simulated Chromium browser into what they
// name in its windows and tabs, and reads the values of what they name. Built for one event over the
// browser's model, held under the browser's lock for as long as the resolver lives.
//
//   tab id 7 of window id 1001            ->  Ref{tab, window 1001, tab 7}
//   URL of every tab of every window      ->  Ref{list of lists of properties}
//
// A specifier that names nothing answers "errn" -1728, as the browser does.

#include "Platform/AEDesc.h"
#include "Platform/Sim/SimChromium.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norvale::sim {

class ChromiumSpecifierResolver {
public:
    // What a specifier names once resolved.
    struct Ref {
        enum class Kind { app, window, tab, property, list } kind = Kind::app;
        int window = 0;
        int tab = 0;  // for tabs, and properties of tabs
        FourCharCode property = 0;
        std::vector<Ref> items;
    };
    using Resolved = std::expected<Ref, int>;

    // `onDesktop` is the desktop's view of the browser's windows, front to back: their order and frames
    // are the browser's. `titleOf` is the title the browser gives a window.
    ChromiumSpecifierResolver(std::vector<SimChromium::Window>& model, const std::vector<SimDesktop::Window>& onDesktop,
                              std::function<std::string(const SimChromium::Window&)> titleOf);

    Resolved resolve(const AEDesc& specifier);
    // The value an event's "get" answers with: a specifier for a window or tab, a property's value.
    std::expected<AEDesc, int> valueOf(const Ref& ref);

    SimChromium::Window* window(int windowID);
    SimChromium::Tab* tab(int windowID, int tabID);
    // The browser's windows in the desktop's order.
    std::vector<SimChromium::Window*> windowsInOrder();

private:
    std::vector<Ref> elements(const Ref& container, FourCharCode wanted, int& error);
    Resolved step(const Ref& container, FourCharCode wanted, FourCharCode form, const AEDesc& key);

    // One event reads a property of every tab, so windows and tabs are looked up by id through an index
    // built on the first look (a window's tabs on the first look at one of them); a walk per property
    // would make that tabs times windows, and tabs² over windows. The model keeps its shape while the
    // resolver lives; the first window or tab with an id wins, as a walk would find it.
    struct Indexed {
        SimChromium::Window* window = nullptr;
        std::optional<std::unordered_map<int, SimChromium::Tab*>> tabs;
    };
    Indexed* indexed(int windowID);

    std::vector<SimChromium::Window>& model;
    const std::vector<SimDesktop::Window>& onDesktop;
    std::function<std::string(const SimChromium::Window&)> titleOf;
    std::optional<std::unordered_map<int, Indexed>> index;
};

}  // namespace norvale::sim
