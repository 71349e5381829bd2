#pragma once

// The system tools as the simulated Mac answers them, from its desktop:
// - "/usr/bin/sdef <bundle path>" prints the bundle's scripting dictionary. A bundle can be slow (a
//   virtual delay, compared with the caller's time-out: beyond it the call times out at once), fail with
//   an exit status, or hang: then the call blocks until the test releases hung tools or the caller's
//   time-out ends it. A call run by a test loop's background parks instead, so its time-out passes on the
//   loop's virtual clock.
// - "/usr/bin/open" launches an app with arguments ("-na <app> --args ..."), or opens URLs, on the desktop.
// Every run is recorded with its full argument vector. Tools the simulation does not know go to the
// fallback runner when one is given, and otherwise fail to launch.

#include "Platform/Tools.h"
#include "Runtime/Hold.h"

#include <condition_variable>
#include <mutex>

namespace norvale::sim {

class SimDesktop;

class SimTools : public Tools {
public:
    struct Run {
        std::string path;
        std::vector<std::string> arguments;
        bool operator==(const Run&) const = default;
    };

    explicit SimTools(SimDesktop& desktop, Tools* fallback = nullptr);
    ~SimTools() override;

    std::expected<ToolResult, ToolError> run(const std::string& path, const std::vector<std::string>& arguments,
                                             double timeout) override;
    std::expected<void, ToolError> launch(const std::string& path, const std::vector<std::string>& arguments) override;

    std::vector<Run> runs() const;
    // Lets every hung tool that is waiting now go on as if it answered at last.
    void releaseHung();
    // How many calls are blocked in a hung tool right now.
    int hungCalls() const;

private:
    std::expected<ToolResult, ToolError> sdef(const std::vector<std::string>& arguments, double timeout);
    ToolResult open(const std::vector<std::string>& arguments);
    void record(const std::string& path, const std::vector<std::string>& arguments);

    SimDesktop& desktop;
    Tools* fallback;
    mutable std::mutex mutex;
    std::condition_variable ended;
    Hold released;
    std::vector<Run> recorded;
    int waiting = 0;
};

}  // namespace norvale::sim
