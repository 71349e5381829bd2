// The crash section: the crash, hang and spin reports the system wrote for the program in the last days,
// newest first, the newest few summarised. Crash files come from outside the program and may be anything:
// a file that is not what its name claims gives one line saying so, and no file is read past a bounded
// prefix, however large it is or claims to be.

#include "Support/DiagnosticReport.h"

#include "Foundation/Json.h"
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

constexpr std::size_t kBacktraceLines = 6;
constexpr std::size_t kBacktraceCharacters = 600;
constexpr std::size_t kSymbolCharacters = 160;
constexpr std::size_t kTimeCharacters = 19;  // "2026-01-02 03:04:05", the fraction and the zone cut

struct Found {
    std::string path;
    std::string name;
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

std::optional<std::string> stringMember(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    return value ? json::string(*value) : std::nullopt;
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

std::optional<std::string> backtraceLine(const Json& body) {
    const Json* backtraces = arrayMember(body, "asiBacktraces");
    if (!backtraces) return std::nullopt;
    auto first = std::ranges::find_if(*backtraces, [](const Json& entry) { return entry.is_string(); });
    if (first == backtraces->end()) return std::nullopt;
    const std::string& backtrace = first->get_ref<const std::string&>();
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0; start <= backtrace.size() && pieces.size() < kBacktraceLines;) {
        auto end = std::min(backtrace.find('\n', start), backtrace.size());
        if (end > start) pieces.push_back(std::string_view(backtrace).substr(start, end - start));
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

std::string imageName(const Json* images, const Json& frame) {
    auto index = integerMember(frame, "imageIndex");
    if (!images || !index || *index < 0 || static_cast<std::uint64_t>(*index) >= images->size()) return "?";
    return stringMember((*images)[static_cast<std::size_t>(*index)], "name").value_or("?");
}

void appendThread(std::vector<std::string>& lines, const Json& body, int frames) {
    const Json* threads = arrayMember(body, "threads");
    const std::int64_t index = crashedThread(body, threads);
    if (!threads || index < 0 || static_cast<std::uint64_t>(index) >= threads->size()) return;
    const Json& thread = (*threads)[static_cast<std::size_t>(index)];

    std::string line = fmt::format("Thread {}", index);
    if (auto queue = stringMember(thread, "queue")) line += ", " + *queue;
    lines.push_back(std::move(line));

    const Json* frameList = arrayMember(thread, "frames");
    if (!frameList) return;
    const Json* images = arrayMember(body, "usedImages");
    const std::size_t shown = std::min<std::size_t>(frameList->size(), static_cast<std::size_t>(std::max(frames, 0)));
    for (std::size_t position = 0; position < shown; ++position) {
        const Json& frame = (*frameList)[position];
        std::string frameLine = fmt::format("  {} {}", position, imageName(images, frame));
        if (auto symbol = stringMember(frame, "symbol")) {
            frameLine += "  " + text::prefix(*symbol, kSymbolCharacters);
            if (auto location = integerText(frame, "symbolLocation")) frameLine += " + " + *location;
        } else if (auto offset = integerText(frame, "imageOffset")) {
            frameLine += " + " + *offset;
        }
        lines.push_back(std::move(frameLine));
    }
}

}  // namespace

std::vector<std::string> summarizeCrash(std::string_view text, std::string_view fileName, int frames) {
    const std::string unreadable = fmt::format("{}: not a crash report Norvale can read", fileName);
    const auto lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos) return {unreadable};
    auto header = parsedObject(text.substr(0, lineEnd));
    if (!header) return {unreadable};
    auto body = parsedObject(text.substr(lineEnd + 1));
    if (!body) return {unreadable};

    std::vector<std::string> lines{std::string(fileName)};
    std::string time = "?";
    if (auto capture = stringMember(*body, "captureTime")) time = text::prefix(*capture, kTimeCharacters);
    else if (auto stamp = stringMember(*header, "timestamp")) time = *stamp;
    lines.push_back(fmt::format("Norvale {} ({}), {}", stringMember(*header, "app_version").value_or("?"),
                                stringMember(*header, "build_version").value_or("?"), time));

    if (const Json* exception = objectMember(*body, "exception")) {
        std::string line = "Exception: " + stringMember(*exception, "type").value_or("?");
        if (auto signal = stringMember(*exception, "signal")) line += " (" + *signal + ")";
        lines.push_back(std::move(line));
    }
    if (const Json* termination = objectMember(*body, "termination")) {
        if (auto indicator = stringMember(*termination, "indicator")) lines.push_back("Termination: " + *indicator);
    }
    if (auto backtrace = backtraceLine(*body)) lines.push_back(std::move(*backtrace));
    appendThread(lines, *body, frames);
    return lines;
}

std::vector<std::string> recentCrashes(int days, int limit) {
    return recentCrashes(platform::fileManager(), platform::systemInfo().homeDirectory().string(),
                         MainLoop::current().now(), days, limit, kLargestReport);
}

std::vector<std::string> recentCrashes(const FileManager& fileManager, std::string_view home, double now, int days,
                                       int limit, std::size_t largest) {
    const double cutOff = now - static_cast<double>(days) * 86400;
    const std::array<std::string, 3> folders{files::joined(home, "Library/Logs/DiagnosticReports"),
                                             files::joined(home, "Library/Logs/DiagnosticReports/Retired"),
                                             "/Library/Logs/DiagnosticReports"};

    // Only the listings and their dates are read here; files are opened only for the newest few.
    std::vector<Found> found;
    for (const auto& folder : folders) {
        auto entries = fileManager.contentsWithModificationDates(folder);
        if (!entries) continue;
        for (const auto& entry : *entries) {
            std::string name(files::lastComponent(entry.path));
            if (!isOwnReport(name) || !entry.modified || *entry.modified < cutOff) continue;
            std::string extension(extensionOf(name));
            found.push_back(Found{entry.path, std::move(name), std::move(extension), *entry.modified});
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
        auto read = fileManager.readPrefix(report.path, largest);
        auto text = read ? utf8Text(*read) : std::nullopt;
        if (!text) {
            lines.push_back(report.name + ": could not be read");
        } else if (report.extension == "ips") {
            auto summary = summarizeCrash(*text, report.name, 12);
            lines.insert(lines.end(), summary.begin(), summary.end());
        } else {
            lines.push_back(report.name);
        }
    }
    return lines;
}

}  // namespace norvale::DiagnosticReport
