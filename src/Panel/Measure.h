#pragma once

// The keystroke timing log, a measuring aid for the panel's typing path. With the Bool default "measure"
// set, each change of the panel's query is timed from the change until the main loop has done the work it
// caused (the rebuilt sections and row views) and is about to wait for the next event; one line then goes
// to the standard error and the program's log with the time and the number of section builds and row
// views made meanwhile. Keystrokes that arrive within one pass of the loop share one line: it shows the
// first one's text, the time since the last one and what was built since the last one.
//
// With "measure" off every call costs one test of `enabled()`. The line holds the typed text in the
// clear, which is why the program never turns "measure" on by itself. Main thread only.

#include "Foundation/Settings.h"
#include "Runtime/MainLoop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

class Measure {
public:
    using Clock = std::function<double()>;
    using Write = std::function<void(const std::string& line)>;

    static constexpr std::string_view kDefaultsKey = settings::measure.key;
    // The loop's other observers of the moment before waiting run first, so the time covers their work.
    static constexpr int kObserverOrder = 2147483647;

    // Reads "measure" from the program's defaults once, on first use; a change takes effect at the next
    // launch.
    static Measure& shared();

    // `clock` gives seconds on a monotonic clock that counts sleep; by default the loop's uptime.
    explicit Measure(bool enabled, Clock clock = {}, Write write = writeToLog);
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    bool enabled() const { return on; }
    // Section builds and row views since the last keystroke.
    std::int64_t sections() const { return sectionCount; }
    std::int64_t rows() const { return rowCount; }

    // The panel's query changed to `text`.
    void keystroke(std::string_view text);
    // The section cache started a build; a row view was built.
    void countSection() {
        if (on) ++sectionCount;
    }
    void countRow() {
        if (on) ++rowCount;
    }

    // "keystroke 'text': 12.3 ms, sections ×1, rows ×7".
    static std::string line(std::string_view text, double milliseconds, std::int64_t sections, std::int64_t rows);
    // The standard error and the program's log, where the system's own log line would go.
    static void writeToLog(const std::string& line);

private:
    void finish(const std::string& text);

    bool on;
    Clock clock;
    Write write;
    std::int64_t sectionCount = 0;
    std::int64_t rowCount = 0;
    std::optional<double> started;
    Timer observer;
};

}  // namespace norvale
