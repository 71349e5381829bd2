#pragma once

// Running a program: an executable path and its arguments, started with posix_spawn and never through a
// shell, so no argument is ever read as a command. What the child writes to standard output is read to
// the end; its standard error goes to /dev/null, since a pipe nobody reads fills up and stalls the child.

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

struct ProcessFailure {
    enum class Kind {
        launch,    // the executable could not be started (missing, not executable)
        timedOut,  // it ran past the time-out and was killed
        io,        // a pipe to it failed
    };
    Kind kind = Kind::launch;
    std::string description;
    int code = 0;  // errno where the system gave one
};

struct ProcessRequest {
    std::string executable;              // a full path; no search along $PATH
    std::vector<std::string> arguments;  // after the program's name
    // Written to the child's standard input, which is then closed; without it the input is /dev/null.
    std::optional<std::string> standardInput;
    // Real seconds after which the child is killed and reaped; none waits for it however long it takes.
    std::optional<double> timeout;
};

struct ProcessResult {
    std::string standardOutput;
    // The exit status, or the number of the signal that ended the child when `exited` is false.
    int status = 0;
    bool exited = true;
};

namespace process {

// Runs the child to its end (or the time-out) on the calling thread.
std::expected<ProcessResult, ProcessFailure> run(const ProcessRequest& request);

// Starts the child with all three standard streams on /dev/null and does not wait for it; it is reaped
// in the background when it ends. Fails only when it cannot be started.
std::expected<void, ProcessFailure> launch(const std::string& executable, const std::vector<std::string>& arguments);

}  // namespace process

}  // namespace norvale
