// The crash section: the crash, hang and spin reports the system wrote for the program in the last days,
// newest first, the newest few summarised. Crash files come from outside the program and may be anything:
// a file that is not what its name claims gives one line saying so, and no file is read past a bounded
// prefix, however large it is or claims to be. What a file says reaches the report only as text of one
// line (a line feed in a field would start a section of its own, a NUL would end the report there) with
// the user's home folder written as "~", as the report writes it elsewhere.

#include "Support/DiagnosticReport.h"

#include "Foundation/Json.h"
#include "Foundation/OutsideText.h"
#include "Foundation/Text.h"
#include "Platform/FileManager.h"
#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "Runtime/MainLoop.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace norvale::DiagnosticReport {

namespace {

// The system's reports run to tens of kilobytes, a few megabytes for a process with very many threads.
// Only this much of a file is read: a report cut there no longer parses and is named as unreadable, and
// a huge or endless file (a device, a file still growing) costs no more than this.
constexpr std::size_t kLargestReport = 8 * 1024 * 1024;

constexpr std::size_t kBacktraceLines = 6;
constexpr std::size_t kBacktraceCharacters = 600;
constexpr std::size_t kSymbolCharacters = 160;
constexpr std::size_t kTimeCharacters = 19;  // "2026-01-02 03:04:05", the fraction and the zone cut

struct Found {
    std::string path;
    std::string name;  // as the report shows it
    std::string extension;
    double modified = 0;
};

std::string_view extensionOf(std::string_view name) {
    auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool isOwnReport(std::string_view name) {
    constexpr std::array<std::string_view, 3> extensions{"ips", "hang", "spin"};
    return name.starts_with("Norvale") && std::ranges::find(extensions, extensionOf(name)) != extensions.end();
}

// The bytes as text when they are UTF-8. A prefix cut short may end inside a character; that part is
// dropped, so that only a file that really holds other bytes reads as not text.
std::optional<std::string> utf8Text(const files::Prefix& prefix) {
    std::string text(prefix.bytes.begin(), prefix.bytes.end());
    if (prefix.cut) {
        std::size_t start = text.size();
        while (start > 0 && text.size() - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(text[start - 1]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (text.size() - (start - 1) < length) text.resize(start - 1);
        }
    }
    if (!text::isValidUtf8(text)) return std::nullopt;
    return text;
}

// The system names hang and spin reports "Norvale_2026-01-01-083000_Anns-MacBook-Pro.hang": the process,
// the time, then the computer's name, which is the user's own and tells support nothing.
std::string withoutComputerName(std::string_view name) {
    constexpr std::string_view kTimePattern = "0000-00-00-000000";
    const auto dot = std::min(name.rfind('.'), name.size());
    const std::string_view stem = name.substr(0, dot);
    for (auto mark = stem.find('_'); mark != std::string_view::npos; mark = stem.find('_', mark + 1)) {
        const std::size_t end = mark + 1 + kTimePattern.size();
        if (end >= stem.size() || stem[end] != '_') continue;
        const std::string_view time = stem.substr(mark + 1, kTimePattern.size());
        const bool isTime = std::ranges::equal(time, kTimePattern, [](char given, char pattern) {
            return pattern == '-' ? given == '-' : given >= '0' && given <= '9';
        });
        if (isTime) return std::string(stem.substr(0, end)) + std::string(name.substr(dot));
    }
    return std::string(name);
}

bool continuesFolderName(char next) {
    return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9') ||
           next == '.' || next == '_' || next == '-' || (static_cast<unsigned char>(next) & 0x80) != 0;
}

// Every mention of the home folder written as "~": a home of "/Users/ann" shortens "/Users/ann/x" and
// "/Users/ann" but not "/Users/anna".
std::string homeShortened(std::string_view text, std::string_view home) {
    while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
    if (home.empty() || home == "/") return std::string(text);
    // Built piece by piece rather than replaced in place, which makes g++ 12 warn falsely of overlapping
    // copies (-Wrestrict).
    std::string shown;
    std::size_t kept = 0;
    for (auto at = text.find(home); at != std::string_view::npos; at = text.find(home, at + 1)) {
        const std::size_t end = at + home.size();
        if (end < text.size() && continuesFolderName(text[end])) continue;
        shown.append(text.substr(kept, at - kept));
        shown.push_back('~');
        kept = end;
        at = end - 1;
    }
    shown.append(text.substr(kept));
    return shown;
}

// What a report says, as the summary shows it: on one line, without direction controls, the home as "~".
class Shown {
public:
    explicit Shown(std::string_view home) : home(home) {}
    std::string operator()(std::string_view field) const { return homeShortened(text::reportField(field), home); }

private:
    std::string_view home;
};

std::optional<std::string> stringMember(const Json& object, std::string_view key, const Shown& asShown) {
    const Json* value = json::member(object, key);
    auto text = value ? json::string(*value) : std::nullopt;
    if (!text) return std::nullopt;
    return asShown(*text);
}

// An integer member. One past the signed range reads as the largest signed value, which no index reaches.
std::optional<std::int64_t> integerMember(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    if (value->is_number_unsigned()) {
        return static_cast<std::int64_t>(
            std::min<std::uint64_t>(value->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()));
    }
    return value->get<std::int64_t>();
}

// An integer member written out exactly, whatever its size.
std::optional<std::string> integerText(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    return value->dump();
}

const Json* arrayMember(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    return value && value->is_array() ? value : nullptr;
}

const Json* objectMember(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    return value && value->is_object() ? value : nullptr;
}

std::optional<Json> parsedObject(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    return std::move(*parsed);
}

std::optional<std::string> backtraceLine(const Json& body, const Shown& asShown) {
    const Json* backtraces = arrayMember(body, "asiBacktraces");
    if (!backtraces) return std::nullopt;
    auto first = std::ranges::find_if(*backtraces, [](const Json& entry) { return entry.is_string(); });
    if (first == backtraces->end()) return std::nullopt;
    const std::string& backtrace = first->get_ref<const std::string&>();
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start <= backtrace.size() && pieces.size() < kBacktraceLines;) {
        auto end = std::min(backtrace.find('\n', start), backtrace.size());
        if (end > start) pieces.push_back(asShown(std::string_view(backtrace).substr(start, end - start)));
        start = end + 1;
    }
    return "Exception backtrace: " + text::prefix(fmt::format("{}", fmt::join(pieces, " | ")), kBacktraceCharacters);
}

// The crashed thread: the one the report names, else the first marked as triggered, else the first.
std::int64_t crashedThread(const Json& body, const Json* threads) {
    if (auto named = integerMember(body, "faultingThread")) return *named;
    if (threads) {
        for (std::size_t index = 0; index < threads->size(); ++index) {
            const Json* triggered = json::member((*threads)[index], "triggered");
            if (triggered && json::boolean(*triggered) == true) return static_cast<std::int64_t>(index);
        }
    }
    return 0;
}

std::string imageName(const Json* images, const Json& frame, const Shown& asShown) {
    auto index = integerMember(frame, "imageIndex");
    if (!images || !index || *index < 0 || static_cast<std::uint64_t>(*index) >= images->size()) return "?";
    return stringMember((*images)[static_cast<std::size_t>(*index)], "name", asShown).value_or("?");
}

void appendThread(std::vector<std::string>& lines, const Json& body, int frames, const Shown& asShown) {
    const Json* threads = arrayMember(body, "threads");
    const std::int64_t index = crashedThread(body, threads);
    if (!threads || index < 0 || static_cast<std::uint64_t>(index) >= threads->size()) return;
    const Json& thread = (*threads)[static_cast<std::size_t>(index)];

    std::string line = fmt::format("Thread {}", index);
    if (auto queue = stringMember(thread, "queue", asShown)) line += ", " + *queue;
    lines.push_back(std::move(line));

    const Json* frameList = arrayMember(thread, "frames");
    if (!frameList) return;
    const Json* images = arrayMember(body, "usedImages");
    const std::size_t shown = std::min<std::size_t>(frameList->size(), static_cast<std::size_t>(std::max(frames, 0)));
    for (std::size_t position = 0; position < shown; ++position) {
        const Json& frame = (*frameList)[position];
        std::string frameLine = fmt::format("  {} {}", position, imageName(images, frame, asShown));
        if (auto symbol = stringMember(frame, "symbol", asShown)) {
            frameLine += "  " + text::prefix(*symbol, kSymbolCharacters);
            if (auto location = integerText(frame, "symbolLocation")) frameLine += " + " + *location;
        } else if (auto offset = integerText(frame, "imageOffset")) {
            frameLine += " + " + *offset;
        }
        lines.push_back(std::move(frameLine));
    }
}

}  // namespace

std::vector<std::string> summarizeCrash(std::string_view text, std::string_view fileName, int frames,
                                        std::string_view home) {
    const Shown asShown(home);
    const std::string unreadable = fmt::format("{}: not a crash report Norvale can read", fileName);
    const auto lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return {unreadable};
    auto header = parsedObject(text.substr(0, lineEnd));
    if (!header) return {unreadable};
    auto body = parsedObject(text.substr(lineEnd + 1));
    if (!body) return {unreadable};

    std::vector<std::string> lines{std::string(fileName)};
    std::string time = "?";
    if (auto capture = stringMember(*body, "captureTime", asShown)) time = text::prefix(*capture, kTimeCharacters);
    else if (auto stamp = stringMember(*header, "timestamp", asShown)) time = *stamp;
    lines.push_back(fmt::format("Norvale {} ({}), {}", stringMember(*header, "app_version", asShown).value_or("?"),
                                stringMember(*header, "build_version", asShown).value_or("?"), time));

    if (const Json* exception = objectMember(*body, "exception")) {
        std::string line = "Exception: " + stringMember(*exception, "type", asShown).value_or("?");
        if (auto signal = stringMember(*exception, "signal", asShown)) line += " (" + *signal + ")";
        lines.push_back(std::move(line));
    }
    if (const Json* termination = objectMember(*body, "termination")) {
        if (auto indicator = stringMember(*termination, "indicator", asShown)) {
            lines.push_back("Termination: " + *indicator);
        }
    }
    if (auto backtrace = backtraceLine(*body, asShown)) lines.push_back(std::move(*backtrace));
    appendThread(lines, *body, frames, asShown);
    return lines;
}

std::vector<std::string> recentCrashes(int days, int limit) {
    const FileManager& fileManager = platform::fileManager();
    const std::string home = platform::systemInfo().homeDirectory().string();
    const double cutOff = MainLoop::current().now() - static_cast<double>(days) * 86400;
    const std::array<std::string, 3> folders{files::joined(home, "Library/Logs/DiagnosticReports"),
                                             files::joined(home, "Library/Logs/DiagnosticReports/Retired"),
                                             "/Library/Logs/DiagnosticReports"};

    // Only the listings and their dates are read here; files are opened only for the newest few.
    std::vector<Found> found;
    for (const auto& folder : folders) {
        auto entries = fileManager.contentsWithModificationDates(folder);
        if (!entries) continue;
        for (const auto& entry : *entries) {
            std::string_view name = files::lastComponent(entry.path);
            if (!isOwnReport(name) || !entry.modified || *entry.modified < cutOff) continue;
            std::string extension(extensionOf(name));
            found.push_back(
                Found{entry.path, withoutComputerName(text::reportField(name)), std::move(extension), *entry.modified});
        }
    }
    std::ranges::stable_sort(found, std::ranges::greater{}, &Found::modified);

    if (found.empty()) return {fmt::format("None in the last {} days", days)};
    const std::size_t shown = std::min(found.size(), static_cast<std::size_t>(std::max(limit, 0)));
    std::vector<std::string> lines{fmt::format("{} in the last {} days", found.size(), days)};
    if (found.size() > shown) lines.front() += fmt::format(", newest {} below", limit);
    for (std::size_t index = 0; index < shown; ++index) {
        const Found& report = found[index];
        lines.push_back("");
        auto read = fileManager.readPrefix(report.path, kLargestReport);
        auto text = read ? utf8Text(*read) : std::nullopt;
        if (!text) {
            lines.push_back(report.name + ": could not be read");
        } else if (report.extension == "ips") {
            auto summary = summarizeCrash(*text, report.name, 12, home);
            lines.insert(lines.end(), summary.begin(), summary.end());
        } else {
            lines.push_back(report.name);
        }
    }
    return lines;
}

}  // namespace norvale::DiagnosticReport
