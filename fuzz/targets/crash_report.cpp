// The diagnostic report's crash section: the system's report folders as the report lists and reads them,
// and one crash report summarised on its own (a JSON header line, then a JSON body).
//
// The input is the report alone, or, after a first byte of 0xFF, the folders: a byte for the most of a
// file read (one to 256 bytes, standing for the report's cap) and one for how many are summarised, then
// files cut at NUL bytes, each its name, a line end and its bytes. The files go to the three folders in
// turn, each ten hours older than the one before, so the later ones fall past the fourteen days shown.

#include "Foundation/Text.h"
#include "FuzzSupport.h"
#include "Platform/FileManager.h"
#include "Support/DiagnosticReport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

using namespace norvale;

namespace {

constexpr double kNow = 1'800'000'000;
constexpr std::string_view kHome = "/Users/fuzz";

class Folders final : public FileManager {
public:
    std::map<std::string, std::vector<DatedEntry>, std::less<>> listings;
    std::map<std::string, std::string, std::less<>> contents;

    std::optional<std::vector<Entry>> contentsOfDirectory(std::string_view) const override { return std::nullopt; }
    std::optional<std::vector<DatedEntry>> contentsWithModificationDates(std::string_view folder) const override {
        auto found = listings.find(folder);
        if (found == listings.end()) return std::nullopt;
        return found->second;
    }
    std::expected<files::Prefix, FileFailure> readPrefix(std::string_view path, std::size_t limit) const override {
        auto found = contents.find(path);
        if (found == contents.end()) return std::unexpected(FileFailure{"no such file", 2});
        const std::string& bytes = found->second;
        files::Prefix prefix;
        prefix.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(limit, bytes.size())));
        prefix.cut = bytes.size() > limit;
        return prefix;
    }
};

void summary(std::string_view text) {
    const auto lines = DiagnosticReport::summarizeCrash(text, "Norvale-fuzz.ips", 12);
    fuzz::require(!lines.empty() && lines.front().starts_with("Norvale-fuzz.ips"), "a summary opens with the file's name");
    // The summary goes onto the pasteboard as text: cutting symbols and backtraces must not split a character.
    if (text::isValidUtf8(text)) {
        for (const auto& line : lines) fuzz::require(text::isValidUtf8(line), "a summary of text is text");
    }
}

void folders(std::string_view input) {
    if (input.size() < 2) return;
    const std::size_t largest = static_cast<std::uint8_t>(input[0]) + 1;
    const int limit = static_cast<std::uint8_t>(input[1]) % 8;
    input.remove_prefix(2);

    const std::array<std::string, 3> places{std::string(kHome) + "/Library/Logs/DiagnosticReports",
                                            std::string(kHome) + "/Library/Logs/DiagnosticReports/Retired",
                                            "/Library/Logs/DiagnosticReports"};
    Folders disk;
    for (const auto& place : places) disk.listings[place];
    bool namesAreText = true;
    for (std::size_t index = 0; !input.empty(); ++index) {
        auto cut = input.find('\0');
        auto file = input.substr(0, cut);
        input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + 1);
        auto lineEnd = file.find('\n');
        auto name = file.substr(0, lineEnd);
        auto bytes = lineEnd == std::string_view::npos ? std::string_view() : file.substr(lineEnd + 1);
        namesAreText = namesAreText && text::isValidUtf8(name);
        const std::string path = places[index % places.size()] + "/" + std::string(name);
        disk.listings[places[index % places.size()]].push_back({path, kNow - 36000.0 * static_cast<double>(index)});
        disk.contents.insert_or_assign(path, std::string(bytes));
    }

    const auto lines = DiagnosticReport::recentCrashes(disk, kHome, kNow, 14, limit, largest);
    fuzz::require(!lines.empty(), "the crash section always has a line");
    if (namesAreText) {
        for (const auto& line : lines) fuzz::require(text::isValidUtf8(line), "the crash section is text");
    }
    // A report of text cut at the cap, even inside a character, is still read as text: only a file that
    // holds other bytes is named as unreadable.
    std::size_t unread = 0;
    for (std::size_t at = 1; at < lines.size(); ++at) {
        // Each file's lines follow an empty one.
        if (lines[at - 1].empty() && lines[at].ends_with(": could not be read")) ++unread;
    }
    std::size_t notText = 0;
    for (const auto& [place, entries] : disk.listings) {
        for (const auto& entry : entries) notText += text::isValidUtf8(disk.contents.at(entry.path)) ? 0 : 1;
    }
    fuzz::require(unread <= notText, "only a file that isn't text is named as unreadable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz::text(data, size);
    if (!input.empty() && static_cast<std::uint8_t>(input[0]) == 0xFF) {
        folders(input.substr(1));
    } else {
        summary(input);
    }
    return 0;
}
