/*
 * Builds a list of entries from translated titles and the live names passed in, then filters and
 * orders it for a search text. results splits the text with words, scores the entries with rank,
 * drops the misses, sorts the rest and removes repeats by id. Nothing is kept between calls. The
 * order in which entries adds its titles settles the ties within a rank, so moving a block there
 * changes what the user sees first.
 */
#include "Settings/SettingsSearch.h"

#include "Foundation/Text.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <set>

namespace norvale {

namespace {

using Case = SettingsSection::Case;

void add(std::vector<SettingsSearch::Entry>& entries, SettingsSection section,
         const std::vector<std::string>& titles) {
    for (const std::string& title : titles) entries.push_back({section, title});
}

}  // namespace

// The section's part is untranslated but a fixed title is not, so an id can change with the
// language.
std::string SettingsSearch::Entry::id() const { return std::string(section.rawValue()) + "/" + title; }

std::vector<SettingsSearch::Entry> SettingsSearch::entries(const Live& live) {
    std::vector<Entry> entries;
    // Sections go in first: for "pins", the Pins section stands before "Pins open with", though
    // both have rank 0.
    for (const SettingsSection section : SettingsSection::allCases) entries.push_back({section, section.title()});
    add(entries, Case::general,
        {tr("Appearance", "Settings › General: the row that chooses dark, light or the Mac’s own"),
         tr("Open at Login", "Settings switch, as macOS names it"),
         tr("Show other apps’ windows", "Settings switch: the panel lists every app’s windows, not only browsers'"),
         tr("Apps whose windows are listed", "Settings: over the list of running apps"),
         tr("Recently closed", "Section header: tabs closed lately, as the browser calls them")});
    add(entries, Case::browsers,
        {tr("Read Tor Browser", "Settings switch: Tor Browser’s tabs are read only when this is on")});
    add(entries, Case::browsers, live.browserNames);
    add(entries, Case::shortcuts,
        {tr("Open the panel", "Settings › Shortcuts: the row of the panel's shortcut"),
         tr("Switch windows", "Settings › Shortcuts: the row of the window switcher's shortcut"),
         tr("Previous window", "Settings › Shortcuts: the row of the previous-window shortcut"),
         tr("Next window", "Settings › Shortcuts: the row of the next-window shortcut"),
         tr("Swipe to switch windows", "Settings › Shortcuts: the trackpad swipe switch"),
         tr("Back to where you were", "Settings › Shortcuts: the row of the back shortcut"),
         tr("Forward again", "Settings › Shortcuts: the row of the forward shortcut"),
         tr("Pins open with", "Settings › Shortcuts: before the keys Option-1 to Option-9")});
    add(entries, Case::pins, live.pinTitles);
    add(entries, Case::permissions,
        {tr("Accessibility", "The macOS permission, as System Settings names it"), live.screenRecordingName});
    // A second block for the browsers, placed after the permission titles so that it follows them
    // on equal rank.
    add(entries, Case::browsers,
        {tr("Automation", "Settings search: the browsers' Automation permission"),
         tr("Profile folders", "Settings search: the browsers' profile folders"),
         tr("Full Disk Access", "Settings search: the macOS permission, as System Settings names it")});
    add(entries, Case::about,
        {tr("Show the Welcome Again", "Settings › About: the row that replays the welcome"),
         tr("Version", "Settings search: the program's version, on the About page")});
    return entries;
}

std::vector<std::string> SettingsSearch::words(std::string_view query) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // For " a  b" start takes the values 0, 1, 3 and 4; the pieces at 0 and 3 are empty and
    // skipped, leaving "a" and "b".
    while (start <= query.size()) {
        // find gives npos after the last space, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(query.find(' ', start), query.size());
        if (end > start) words.push_back(text::folded(query.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

int SettingsSearch::rank(const std::vector<std::string>& words, const Entry& entry) {
    // With no words the loop would reject nothing, and words.front() below would have no element
    // to read.
    if (words.empty()) return -1;
    const std::string title = text::folded(entry.title);
    const std::string sectionTitle = text::folded(entry.section.title());
    bool allInTitle = true;
    for (const std::string& word : words) {
        const bool inTitle = title.find(word) != std::string::npos;
        // One word found in neither title rules the entry out. A word may match in the middle:
        // "log" finds Open at Login.
        if (!inTitle && sectionTitle.find(word) == std::string::npos) return -1;
        allInTitle = allInTitle && inTitle;
    }
    // Only the first word is tested here, so "open general" gives Open at Login rank 0 although
    // "general" is only in its section's title.
    if (title.starts_with(words.front())) return 0;
    return allInTitle ? 1 : 2;
}

std::vector<SettingsSearch::Entry> SettingsSearch::results(std::string_view query, const std::vector<Entry>& entries) {
    const std::vector<std::string> found = words(query);
    if (found.empty()) return {};
    // Points into the caller's vector, so that sorting moves pairs and only the entries kept are
    // copied.
    std::vector<std::pair<int, const Entry*>> ranked;
    for (const Entry& entry : entries)
        if (const int entryRank = rank(found, entry); entryRank >= 0) ranked.emplace_back(entryRank, &entry);
    // The sort has to be stable, as the comparison sees only the rank and index order must survive
    // within it.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry> results;
    // Repeats go after the sort, so the first in the final order stays: two pins titled Mail give
    // one row.
    std::set<std::string> kept;
    for (const auto& [entryRank, entry] : ranked)
        if (kept.insert(entry->id()).second) results.push_back(*entry);
    return results;
}

}  // namespace norvale
