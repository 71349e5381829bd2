#pragma once

// The system's unified log, read back for the running process: the messages the program and the
// frameworks it loads wrote, with the activities and signposts the system keeps beside them. The
// diagnostic report quotes the program's own recent messages from it.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class UnifiedLog {
public:
    enum class Level { undefined, debug, info, notice, error, fault };
    // Only messages carry text worth quoting; the other kinds mark spans and points in time.
    enum class Kind { message, activity, signpost, boundary };

    struct Entry {
        Kind kind = Kind::message;
        Level level = Level::notice;
        double date = 0;  // wall-clock seconds since 1970
        std::string subsystem;
        std::string category;
        std::string composedMessage;
        bool operator==(const Entry&) const = default;
    };

    struct Failure {
        std::string description;
    };

    virtual ~UnifiedLog() = default;

    // The current process's entries at or after `since` whose subsystem is `subsystem`, oldest first.
    // Fails when the store can't be opened or read. Any thread.
    virtual std::expected<std::vector<Entry>, Failure> currentProcessEntries(double since,
                                                                             std::string_view subsystem) const = 0;
};

}  // namespace norvale
