/*
 * Times the work a keystroke causes, up to the main loop's next wait. A keystroke zeroes the
 * counters, stamps the start and arms an observer. The counts then grow until the observer's call
 * writes the line and clears both start and observer, so that the next keystroke arms a new one.
 */
#include "Panel/Measure.h"

#include "Runtime/Log.h"
#include "System/UserDefaults.h"

#include <fmt/format.h>

#include <cstdio>
#include <utility>

namespace norvale {

Measure& Measure::shared() {
    static Measure measure(UserDefaults::app().boolean(kDefaultsKey).value_or(settings::measure.fallback));
    return measure;
}

Measure::Measure(bool enabled, Clock clock, Write write)
    : on(enabled), clock(clock ? std::move(clock) : Clock([] { return MainLoop::current().uptime(); })),
      write(std::move(write)) {}

void Measure::keystroke(std::string_view text) {
    if (!on) return;
    sectionCount = 0;
    rowCount = 0;
    started = clock();
    // The start and counters are already reset, but the pending observer stays, and with it the
    // text it captured.
    if (observer) return;
    // The callback owns a copy of the text, as the view's characters may be gone by the time it
    // runs.
    observer = MainLoop::current().beforeWaiting([this, text = std::string(text)] { finish(text); }, false,
                                                 kObserverOrder);
}

void Measure::finish(const std::string& text) {
    if (started) {
        // The clock gives seconds: 0.0123 becomes 12.3 ms.
        double milliseconds = (clock() - *started) * 1000.0;
        if (write) write(line(text, milliseconds, sectionCount, rowCount));
    }
    started.reset();
    // The loop drops a one-shot observer after its call; the handle only has to go.
    observer = Timer();
}

std::string Measure::line(std::string_view text, double milliseconds, std::int64_t sections, std::int64_t rows) {
    return fmt::format("keystroke '{}': {:.1f} ms, sections \u00D7{}, rows \u00D7{}", text, milliseconds, sections, rows);
}

void Measure::writeToLog(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    static const Logger log(kBundleIdentifier, "measure");
    log.notice("{}", line);
}

}  // namespace norvale
