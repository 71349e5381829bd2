#pragma once

#include "Browsers/ScriptRunner.h"

#include <string>
#include <utility>
#include <variant>

namespace norvale {

// Why a browser source's operation failed. Most failures are the script runner's: Apple events,
// AppleScript, and a source's own refusals (numbered -1). The others are the errors a source's family
// names (a session file that doesn't read, a process that doesn't launch, the workspace refusing to
// open), kept as the sentence the user reads.
class SourceFailure {
public:
    // Implicit, so that a source hands the script runner's failure on as it is.
    SourceFailure(ScriptRunner::Failure failure) : value(std::move(failure)) {}
    static SourceFailure other(std::string description) { return SourceFailure(Other{std::move(description)}); }

    // The script runner's failure; none for the other kinds. The tab store reads its number to tell an
    // Automation refusal from a browser that failed.
    const ScriptRunner::Failure* scriptFailure() const { return std::get_if<ScriptRunner::Failure>(&value); }
    // "message (number)" for the script runner's failures, the error's own sentence otherwise.
    std::string description() const;

    bool operator==(const SourceFailure&) const = default;

private:
    struct Other {
        std::string description;
        bool operator==(const Other&) const = default;
    };
    explicit SourceFailure(Other other) : value(std::move(other)) {}

    std::variant<ScriptRunner::Failure, Other> value;
};

}  // namespace norvale
