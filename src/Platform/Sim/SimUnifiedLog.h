#pragma once

// The simulated Mac's unified log. What the program's loggers write lands in the runtime's log store, the
// stand-in for the system's write side; this store reads it back as the system would, beside entries the
// system adds on its own (frameworks' subsystems, activities, signposts, debug messages). A test can make
// it refuse to be read, as the real store does for a process that may not read its own log.

#include "Platform/UnifiedLog.h"
#include "Runtime/Log.h"

#include <mutex>
#include <optional>

namespace norvale::sim {

class SimUnifiedLog final : public UnifiedLog {
public:
    explicit SimUnifiedLog(const LogStore& written) : written(written) {}

    std::expected<std::vector<Entry>, Failure> currentProcessEntries(double since,
                                                                     std::string_view subsystem) const override;

    // An entry that did not come through the program's loggers.
    void add(Entry entry);
    // From now on reading fails with `description`; none reads again.
    void setFailure(std::optional<std::string> description);

private:
    const LogStore& written;
    mutable std::mutex mutex;
    std::vector<Entry> added;
    std::optional<std::string> failure;
};

}  // namespace norvale::sim
