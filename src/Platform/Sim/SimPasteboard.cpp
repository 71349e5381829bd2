/*
 * Keeps one optional text and a counter under one mutex, so a reader never sees a half-made
 * change.
 */
#include "Platform/Sim/SimPasteboard.h"

namespace norvale::sim {

void SimPasteboard::clearContents() {
    std::lock_guard lock(mutex);
    text.reset();
    ++changes;
}

bool SimPasteboard::setString(const std::string& newText) {
    std::lock_guard lock(mutex);
    // A refused write leaves the old text and the count untouched.
    if (refuses) return false;
    text = newText;
    ++changes;
    return true;
}

std::optional<std::string> SimPasteboard::string() const {
    std::lock_guard lock(mutex);
    return text;
}

void SimPasteboard::setRefusesWrites(bool refusesWrites) {
    std::lock_guard lock(mutex);
    refuses = refusesWrites;
}

int SimPasteboard::changeCount() const {
    std::lock_guard lock(mutex);
    return changes;
}

}  // namespace norvale::sim
