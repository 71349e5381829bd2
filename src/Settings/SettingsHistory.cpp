/*
 * Keeps the current section equal to the entry at the current position, whichever way it moves.
 */
#include "Settings/SettingsHistory.h"

namespace norvale {

bool SettingsHistory::show(SettingsSection section) {
    if (section == current) return false;
    // Drops what lies ahead: at place 0 of A, B, C, showing D leaves A, D.
    entries.resize(position + 1, current);
    entries.push_back(section);
    position = entries.size() - 1;
    current = section;
    return true;
}

bool SettingsHistory::go(int step) {
    const long long target = static_cast<long long>(position) + step;
    if (target < 0 || target >= static_cast<long long>(entries.size())) return false;
    position = static_cast<std::size_t>(target);
    current = entries[position];
    return true;
}

}  // namespace norvale
