/*
 * Keeps log entries in a bounded queue behind a mutex. A Logger stamps each message with the time
 * and its own subsystem and category, then passes it to the shared store.
 */
#include "Runtime/Log.h"

#include "Runtime/MainLoop.h"

#include <chrono>

namespace norvale {

LogStore& LogStore::shared() {
    static LogStore store;
    return store;
}

LogStore::LogStore(std::size_t capacity) : capacity(capacity) {}

void LogStore::write(LogEntry entry) {
    std::lock_guard lock(mutex);
    // Trimming follows the append: with a capacity of 5000, the 5001st entry pushes out the first.
    kept.push_back(std::move(entry));
    while (kept.size() > capacity) kept.pop_front();
}

std::vector<LogEntry> LogStore::entries(double since, const std::string& subsystem) const {
    std::lock_guard lock(mutex);
    std::vector<LogEntry> found;
    for (const auto& entry : kept) {
        if (entry.time >= since && (subsystem.empty() || entry.subsystem == subsystem)) found.push_back(entry);
    }
    return found;
}

void LogStore::clear() {
    std::lock_guard lock(mutex);
    kept.clear();
}

Logger::Logger(std::string subsystem, std::string category)
    : subsystem(std::move(subsystem)), category(std::move(category)) {}

void Logger::write(LogLevel level, std::string message) const {
    // An installed loop's clock comes first, so entries follow its time; the system clock serves
    // only while there is none.
    double time = MainLoop::isInstalled()
                      ? MainLoop::current().now()
                      : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    LogStore::shared().write({time, subsystem, category, level, std::move(message)});
}

}  // namespace norvale
