/*
 * Answers a reader of the unified log by joining two sources: the entries given to `add`, and what
 * the program's loggers wrote to the runtime's store. Both are cut to the wanted start time and
 * subsystem, then put in order of date. The mutex guards the added entries and the failure, not
 * the runtime's store.
 */
#include "Platform/Sim/SimUnifiedLog.h"

#include <algorithm>

namespace norvale::sim {

namespace {

UnifiedLog::Level level(LogLevel written) {
    using Level = UnifiedLog::Level;
    switch (written) {
    case LogLevel::debug: return Level::debug;
    case LogLevel::info: return Level::info;
    case LogLevel::notice: return Level::notice;
    case LogLevel::error: return Level::error;
    case LogLevel::fault: return Level::fault;
    }
    return Level::undefined;
}

}  // namespace

std::expected<std::vector<UnifiedLog::Entry>, UnifiedLog::Failure> SimUnifiedLog::currentProcessEntries(
    double since, std::string_view subsystem) const {
    std::vector<Entry> found;
    {
        std::lock_guard lock(mutex);
        // A set failure answers before either source is read, so no partial list comes back.
        if (failure) return std::unexpected(Failure{*failure});
        for (const auto& entry : added) {
            if (entry.date >= since && entry.subsystem == subsystem) found.push_back(entry);
        }
    }
    for (auto& entry : written.entries(since, std::string(subsystem))) {
        if (entry.subsystem != subsystem) continue;  // an empty subsystem asks the runtime's store for all
        found.push_back(Entry{Kind::message, level(entry.level), entry.time, std::move(entry.subsystem),
                              std::move(entry.category), std::move(entry.message)});
    }
    // The sort is stable: at equal dates the added entries stay before the logged ones, as they
    // were collected.
    std::ranges::stable_sort(found, {}, &Entry::date);
    return found;
}

void SimUnifiedLog::add(Entry entry) {
    std::lock_guard lock(mutex);
    added.push_back(std::move(entry));
}

void SimUnifiedLog::setFailure(std::optional<std::string> description) {
    std::lock_guard lock(mutex);
    failure = std::move(description);
}

}  // namespace norvale::sim
