#pragma once

// AppleScript: scripts made from source text, compiled and run by the system.

#include "Platform/AEDesc.h"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace norvale {

// What the system says about a script that failed; either part may be absent.
struct ScriptError {
    std::optional<std::int64_t> number;
    std::optional<std::string> message;
    bool operator==(const ScriptError&) const = default;
};

class AppleScript {
public:
    // One script object. It keeps its compiled form, so running it again does not compile it again.
    // Not safe to use from two threads at once.
    class Script {
    public:
        virtual ~Script() = default;
        virtual bool isCompiled() const = 0;
        virtual std::expected<void, ScriptError> compile() = 0;
        // Compiles first when needed, then runs the script to its end and gives its result. Blocks the
        // calling thread while the script talks to other apps.
        virtual std::expected<AEDesc, ScriptError> execute() = 0;
    };

    virtual ~AppleScript() = default;

    // A script object for the source text, or null when the system cannot make one.
    virtual std::unique_ptr<Script> make(const std::string& source) = 0;
};

}  // namespace norvale
