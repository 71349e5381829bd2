#pragma once

// The program's log. Lines carry a subsystem (the program's bundle identifier) and a category, as the
// system log's do, and are kept in a store that the diagnostic report reads back by time and subsystem.
// Messages are built with fmt from our own formats; outside text is only an argument.

#include <fmt/format.h>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace norvale {

enum class LogLevel { debug, info, notice, error, fault };

struct LogEntry {
    double time = 0;  // wall-clock seconds since 1970
    std::string subsystem;
    std::string category;
    LogLevel level = LogLevel::notice;
    std::string message;
};

class LogStore {
public:
    static LogStore& shared();
    explicit LogStore(std::size_t capacity = 5000);

    void write(LogEntry entry);
    // Entries at or after `since` whose subsystem is `subsystem` (all subsystems when empty), oldest first.
    std::vector<LogEntry> entries(double since, const std::string& subsystem = {}) const;
    void clear();

private:
    mutable std::mutex mutex;
    std::deque<LogEntry> kept;
    std::size_t capacity;
};

class Logger {
public:
    Logger(std::string subsystem, std::string category);

    template <typename... Args>
    void notice(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::notice, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        write(LogLevel::error, fmt::format(format, std::forward<Args>(args)...));
    }
    void write(LogLevel level, std::string message) const;

private:
    std::string subsystem;
    std::string category;
};

// The program's bundle identifier, the subsystem of its log lines.
inline constexpr const char* kBundleIdentifier = "app.norvale.Norvale";

}  // namespace norvale
