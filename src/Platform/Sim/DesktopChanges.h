#pragma once

// What a simulated browser asks of the desktop after it changed its own windows. The browser decides
// under its own lock and hands the desktop the changes only after letting go of it: the desktop tells
// the browsers of pressed tabs while holding its lock, so holding both the other way round on another
// thread could deadlock.

#include "Platform/Sim/SimDesktop.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvale::sim {

class DesktopChanges {
public:
    // A window the browser made; `key` names it until the desktop gives it a number.
    void open(std::uint64_t key, const Rect& frame, std::string title, std::optional<SimDesktop::TabStrip> tabs);
    // The face of a window already shown.
    void update(std::uint32_t window, std::string title, std::optional<SimDesktop::TabStrip> tabs);
    void close(std::uint32_t window);
    // Makes a window the front one; `key` for one opened in the same batch.
    void raise(std::uint32_t window);
    void raiseOpened(std::uint64_t key);
    // The browser comes forward as an app.
    void activate();

    bool empty() const { return steps.empty(); }

    // Which of a window's tabs, titled `before`, a strip that lost one through accessibility no longer
    // shows: the first whose title differs from the strip's at its place.
    static std::optional<std::size_t> closedTab(const std::vector<std::string>& before, const SimDesktop::TabStrip& after);

    // Carries the changes out in order for the app `pid`; answers the numbers given to opened windows.
    std::map<std::uint64_t, std::uint32_t> apply(SimDesktop& desktop, int pid) const;

private:
    struct Step {
        enum class Kind { open, update, close, raise, raiseOpened, activate } kind;
        std::uint64_t key = 0;
        std::uint32_t window = 0;
        Rect frame;
        std::string title;
        std::optional<SimDesktop::TabStrip> tabs;
    };
    std::vector<Step> steps;
};

}  // namespace norvale::sim
