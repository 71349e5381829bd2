/*
 * Runs AppleScript texts and sends Apple events, handing the blocking part of each to a serial
 * queue and awaiting it there. Gets and sets are both built on the general send, which checks the
 * value and fills in the event before it picks the queue and reply limit. Errors from the
 * platform, from the browser's reply and from a script all end as the same kind of failure.
 */
#include "Browsers/ScriptRunner.h"

#include "Platform/AppleEvents.h"
#include "Platform/Platform.h"

#include <fmt/format.h>

#include <limits>

namespace norvale {

namespace {

constexpr double replyTimeout = 10;
constexpr double raiseReplyTimeout = 2;

// A script error may lack its number or its message; -1 and a fixed text stand in, so the failure
// is complete either way.
ScriptRunner::Failure scriptFailure(const ScriptError& error) {
    return {error.number.value_or(-1), error.message.value_or("AppleScript error")};
}

ScriptRunner::Result<ScriptValue> sendOnQueue(const AppleEvent& event, double timeout) {
    auto reply = platform::appleEvents().send(event, ae::waitReply, timeout);
    if (!reply) return std::unexpected(ScriptRunner::Failure{reply.error().number, reply.error().description});
    // A reply that arrived can still carry the browser's own error, so this is checked before the
    // result is read.
    if (const AEDesc* number = reply->param(ae::errorNumber)) {
        // A number that cannot be read as one still says the browser failed; it must not pass as success.
        std::int64_t code = number->int64Value().value_or(-1);
        // Number 0 means no error, and the reply is then read like one without the parameter.
        if (code != 0) {
            std::string message = "Apple event error";
            if (const AEDesc* text = reply->param(ae::errorString)) {
                if (auto string = text->stringValue()) message = *string;
            }
            return std::unexpected(ScriptRunner::Failure{code, std::move(message)});
        }
    }
    if (const AEDesc* result = reply->param(ae::directObject)) return ScriptValue(*result);
    // A reply without a direct object is a success with no value, not a failure.
    return ScriptValue::missing();
}

}  // namespace

std::string ScriptRunner::Failure::description() const { return fmt::format("{} ({})", message, number); }

SerialQueue& ScriptRunner::queue() {
    static SerialQueue shared(queues::scriptRunner);
    return shared;
}

SerialQueue& ScriptRunner::raiseQueue() {
    static SerialQueue shared(queues::scriptRunnerRaise);
    return shared;
}

ScriptRunner::Result<ScriptValue> ScriptRunner::runOnQueue(const std::string& source, bool keep) {
    // Owns a script that is not kept until this call returns; `script` merely points to it or to
    // the map's entry.
    std::unique_ptr<AppleScript::Script> unkept;
    AppleScript::Script* script = nullptr;
    if (keep) {
        // Without `keep` the map is neither searched nor filled, so even a text kept earlier is
        // made anew.
        if (auto found = compiled.find(source); found != compiled.end()) script = found->second.get();
    }
    if (!script) {
        auto made = platform::appleScript().make(source);
        if (!made) return std::unexpected(Failure{-1, "Couldn't make the script"});
        if (keep) {
            // Kept even when running it fails below: the text is the same next time.
            script = (compiled[source] = std::move(made)).get();
        } else {
            unkept = std::move(made);
            script = unkept.get();
        }
    }
    auto result = script->execute();
    if (!result) return std::unexpected(scriptFailure(result.error()));
    return ScriptValue(*result);
}

Task<ScriptRunner::Result<ScriptValue>> ScriptRunner::run(std::string source, bool keep) {
    // Capturing `source` by reference works because it lives in the coroutine's frame, which stays
    // suspended until the queue is done. The runner must outlive the run too, as the work uses its
    // map.
    auto running = [this, &source, keep] { return runOnQueue(source, keep); };
    co_return co_await queue().run(std::move(running));
}

Task<ScriptRunner::Result<ScriptValue>> ScriptRunner::get(Specifier specifier, std::int32_t pid, Context context) {
    co_return co_await send("core", "getd", pid, std::move(specifier), std::nullopt, context);
}

Task<ScriptRunner::Result<void>> ScriptRunner::set(Specifier specifier, std::int64_t value, std::int32_t pid,
                                                  Context context) {
    auto reply = co_await send("core", "setd", pid, std::move(specifier), value, context);
    if (!reply) co_return std::unexpected(reply.error());
    co_return Result<void>{};
}

Task<ScriptRunner::Result<ScriptValue>> ScriptRunner::send(std::string eventClass, std::string eventID,
                                                          std::int32_t pid, Specifier specifier,
                                                          std::optional<std::int64_t> data, Context context) {
    // The data parameter is a 32-bit integer on the wire; a value that does not fit is refused rather
    // than cut down to another tab's or window's number.
    if (data && (*data < std::numeric_limits<std::int32_t>::min() || *data > std::numeric_limits<std::int32_t>::max())) {
        // Cut to 32 bits, 4294967297 would arrive as 1.
        co_return std::unexpected(Failure{-1, fmt::format("The value {} doesn't fit in a 32-bit integer", *data)});
    }

    AppleEvent event;
    event.eventClass = fourCharCode(eventClass);
    event.eventID = fourCharCode(eventID);
    event.targetProcess = pid;
    event.returnID = ae::autoGenerateReturnID;
    event.transactionID = ae::anyTransactionID;
    event.parameters.put(ae::directObject, specifier.descriptor());
    // The range check above makes this cast lossless; without a value the parameter is left out
    // rather than sent as 0.
    if (data) event.parameters.put(ae::data, AEDesc::int32(static_cast<std::int32_t>(*data)));

    SerialQueue& target = context.raising ? raiseQueue() : queue();
    double timeout = context.raising ? raiseReplyTimeout : replyTimeout;
    auto sending = [&event, timeout] { return sendOnQueue(event, timeout); };
    co_return co_await target.run(std::move(sending));
}

}  // namespace norvale
