#pragma once

// Every conversation with a scriptable browser: AppleScript texts run, and raw Apple events (get, set or
// any other event) addressed by object specifiers to a process, each turned into a `ScriptValue`.
//
// The blocking work of every runner in the process goes through two shared serial queues, so at most
// one script or event per queue is in flight whatever the browser: "ScriptRunner" for listings,
// commands and every AppleScript, "ScriptRunner.raise" for the events sent while a window is raised,
// with a 2-second instead of a 10-second reply limit. A raise therefore never waits behind a slow
// listing and gives up quickly on a busy browser.

#include "Browsers/ScriptValue.h"
#include "Browsers/Specifier.h"
#include "Platform/AppleScript.h"
#include "Runtime/SerialQueue.h"
#include "Runtime/Task.h"

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace norvale {

// What the calling task carries down to the events it sends: `raising` is set by the tab store while it
// asks a source to raise one of its windows.
struct ScriptContext {
    bool raising = false;
};

class ScriptRunner {
public:
    // The error of every browser command: the platform's error number (or -1 for the program's own
    // refusals) and a sentence for the user.
    struct Failure {
        std::int64_t number = -1;
        std::string message;
        // "message (number)".
        std::string description() const;
        bool operator==(const Failure&) const = default;
    };

    using Context = ScriptContext;

    template <typename T>
    using Result = std::expected<T, Failure>;

    ScriptRunner() = default;
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the text on the "ScriptRunner" queue. With `keep`, the script object made of the text is kept
    // under its exact text and reused, compiled, by later runs of the same text.
    Task<Result<ScriptValue>> run(std::string source, bool keep);

    // "core"/"getd" for the object the specifier names; the reply's direct object.
    Task<Result<ScriptValue>> get(Specifier specifier, std::int32_t pid, Context context = {});
    // "core"/"setd" with `value` as the "data" parameter; the reply's value is dropped.
    Task<Result<void>> set(Specifier specifier, std::int64_t value, std::int32_t pid, Context context = {});
    // Any event with the specifier as its direct object and an optional integer "data" parameter.
    Task<Result<ScriptValue>> send(std::string eventClass, std::string eventID, std::int32_t pid, Specifier specifier,
                                   std::optional<std::int64_t> data = std::nullopt, Context context = {});

    static SerialQueue& queue();
    static SerialQueue& raiseQueue();

private:
    // Read and written only on `queue()`.
    std::map<std::string, std::unique_ptr<AppleScript::Script>> compiled;

    Result<ScriptValue> runOnQueue(const std::string& source, bool keep);
};

}  // namespace norvale
