#pragma once

// The system's command-line tools the program runs: "/usr/bin/sdef <bundle path>" prints an app's
// scripting dictionary; "/usr/bin/open -na <app> --args ..." launches an app with arguments. Arguments
// go to the tool as they are, one by one: there is no shell between.

#include <expected>
#include <string>
#include <vector>

namespace norvale {

struct ToolResult {
    int exitStatus = 0;
    std::string standardOutput;
    bool operator==(const ToolResult&) const = default;
};

struct ToolError {
    enum class Kind { launchFailed, timedOut };
    Kind kind = Kind::launchFailed;
    std::string description;
    bool operator==(const ToolError&) const = default;
};

class Tools {
public:
    virtual ~Tools() = default;

    // Runs the tool at `path` with `arguments` (not counting the tool itself) and waits for it to end,
    // reading its standard output to the end. A tool still running after `timeout` seconds is killed and
    // the call fails as timed out; a `timeout` of 0 or less waits without limit. Blocks: call it off the
    // main loop.
    virtual std::expected<ToolResult, ToolError> run(const std::string& path, const std::vector<std::string>& arguments,
                                                     double timeout) = 0;
    // Starts the tool without waiting for it.
    virtual std::expected<void, ToolError> launch(const std::string& path, const std::vector<std::string>& arguments) = 0;
};

}  // namespace norvale
