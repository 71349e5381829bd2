#pragma once

// The settings window's browser-like history of sections: the section on screen, every section shown
// (oldest first, without limit) and the place of the one on screen. Showing a section cuts off what
// forward would have reached; back and forward only move the place.

#include "Settings/SettingsSection.h"

#include <cstddef>
#include <vector>

namespace norvale {

class SettingsHistory {
public:
    explicit SettingsHistory(SettingsSection start) : current(start), entries{start} {}

    SettingsSection section() const { return current; }
    const std::vector<SettingsSection>& history() const { return entries; }
    std::size_t place() const { return position; }

    // Makes `section` current and records it; the section already on screen changes nothing. True when
    // the section changed.
    bool show(SettingsSection section);
    // Moves `step` places (-1 back, +1 forward) within the history; nothing past either end. True when
    // the section changed place.
    bool go(int step);

    bool canGoBack() const { return position > 0; }
    bool canGoForward() const { return position + 1 < entries.size(); }

private:
    SettingsSection current;
    std::vector<SettingsSection> entries;
    std::size_t position = 0;
};

}  // namespace norvale
