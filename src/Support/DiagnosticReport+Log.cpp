// The log section: the program's own messages of the last minutes from the system's log, so that support
// sees what the program logged just before the problem. Debug messages and entries that are no message
// (activities, signposts) are left out.

#include "Support/DiagnosticReport.h"

#include "Platform/Platform.h"
#include "Platform/UnifiedLog.h"
#include "Runtime/Log.h"
#include "Runtime/MainLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace norvale::DiagnosticReport {

namespace {

std::optional<std::string_view> levelWord(UnifiedLog::Level level) {
    using Level = UnifiedLog::Level;
    switch (level) {
    case Level::undefined: return "-";
    case Level::debug: return std::nullopt;
    case Level::info: return "info";
    case Level::notice: return "note";
    case Level::error: return "ERROR";
    case Level::fault: return "FAULT";
    }
    return std::nullopt;
}

// "14:03:07.250" in the user's time zone; milliseconds are cut, not rounded, as the system's formatter does.
std::string clockTime(double date) {
    const double whole = std::floor(date);
    const auto seconds = static_cast<std::time_t>(whole);
    const int milliseconds = std::clamp(static_cast<int>((date - whole) * 1000), 0, 999);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return "??:??:??.???";
    return fmt::format("{:02}:{:02}:{:02}.{:03}", local.tm_hour, local.tm_min, local.tm_sec, milliseconds);
}

}  // namespace

std::optional<std::string> logLine(const UnifiedLog::Entry& entry) {
    if (entry.kind != UnifiedLog::Kind::message) return std::nullopt;
    auto word = levelWord(entry.level);
    if (!word) return std::nullopt;
    return fmt::format("{} {} [{}] {}", clockTime(entry.date), *word, entry.category, entry.composedMessage);
}

std::vector<std::string> recentLog(int minutes, int limit) {
    // The subsystem every logger of the program writes under, whatever the bundle's info list says.
    const double since = MainLoop::current().now() - static_cast<double>(minutes) * 60;
    auto entries = platform::unifiedLog().currentProcessEntries(since, kBundleIdentifier);
    if (!entries) return {"The log could not be read."};

    std::vector<std::string> lines;
    for (const auto& entry : *entries) {
        if (auto line = logLine(entry)) lines.push_back(std::move(*line));
    }
    if (lines.empty()) return {"No entries"};
    const std::size_t kept = std::min(lines.size(), static_cast<std::size_t>(std::max(limit, 0)));
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kept));
    return lines;
}

}  // namespace norvale::DiagnosticReport
