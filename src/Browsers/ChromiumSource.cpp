/*
 * Reads profiles and default search templates from the browser's JSON files, and works out from
 * window titles which profile a window belongs to and what the user named it. The text of Local
 * State goes through parseLocalState into a LocalState that isn't changed afterwards, and the
 * title functions look names up in its index. The direct and the off-loop reader share one kept
 * state, one error and one reading time, so each serves what the other read. The title functions
 * are static and keep nothing; the listing calls them and stores their answers in the maps that
 * profiles and profileFor consult.
 */
#include "Browsers/ChromiumSource.h"

#include "Foundation/Files.h"
#include "Foundation/Json.h"
#include "Foundation/Text.h"
#include "Runtime/MainLoop.h"
#include "System/WindowTitles.h"

#include <fmt/format.h>

#include <algorithm>

namespace norvale {

namespace {

// Local State changes only when the user adds, removes or renames a profile, yet the listing, the
// front-tab poll, the profile list and the setup views all ask for it.
constexpr double kLocalStateAge = 30;
// In seconds, for each profile directory. A failed reading is kept just as long as a good one.
constexpr double kSearchTemplateAge = 60;

constexpr std::string_view kZeroWidthSpace = "\u200B";

// The search resumes at the place of the erasure, not after it, so several of these characters in
// a row all go.
std::string withoutZeroWidthSpaces(std::string_view title) {
    std::string cleaned(title);
    for (auto at = cleaned.find(kZeroWidthSpace); at != std::string::npos; at = cleaned.find(kZeroWidthSpace, at)) {
        cleaned.erase(at, kZeroWidthSpace.size());
    }
    return cleaned;
}

// A colour as Local State stores it: a signed integer whose low 32 bits are the ARGB value.
std::optional<std::uint32_t> color(const Json& entry) {
    // The order is the preference: the first key that holds an integer wins, and a key with a
    // value of another type is passed over.
    for (const char* key : {"default_avatar_stroke_color", "profile_highlight_color", "default_avatar_fill_color"}) {
        const Json* value = json::member(entry, key);
        if (!value) continue;
        // The unsigned case comes first because the JSON library's integer test accepts unsigned
        // values too. Either cast keeps the low 32 bits, so a stored -16777216 becomes 0xFF000000.
        if (value->is_number_unsigned()) return static_cast<std::uint32_t>(value->get<std::uint64_t>());
        if (value->is_number_integer()) return static_cast<std::uint32_t>(value->get<std::int64_t>());
    }
    return std::nullopt;
}

bool endsWith(std::string_view text, std::string_view ending) { return text::hasSuffix(text, ending); }

}  // namespace

ChromiumSource::ChromiumSource(BrowserKind kind) : browser(std::move(kind)) {}

Capabilities ChromiumSource::capabilities(std::string_view bundleID) {
    Capabilities all = Capabilities::listTabs | Capabilities::switchTab | Capabilities::closeTab | Capabilities::openPage;
    if (bundleID == "com.google.Chrome") return all | Capabilities::nameWindow;
    return all;
}

// None for a browser without a known data folder; loadLocalState turns that into its error.
std::optional<std::string> ChromiumSource::dataRoot() const {
    if (!browser.dataFolder) return std::nullopt;
    return files::joined(files::joined(files::home(), "Library/Application Support"), *browser.dataFolder);
}

// Calls the reader only for its effect on `localStateError`. Within 30 s of the last reading the
// answer is that reading's, unless forgetLocalState was called in between.
bool ChromiumSource::canReadProfiles() {
    readLocalState();
    return !localStateError.has_value();
}

// Clears only the time, which makes the next use read the file again. The kept state stays, so a
// reader that still holds it isn't affected.
void ChromiumSource::forgetLocalState() { localStateRead.reset(); }

// Only a text that isn't JSON or has no "profile" object is an error. A missing or unusable
// "info_cache" gives a good reading with no profiles, which sends the callers to the names read
// from titles.
ChromiumSource::LocalStateReading ChromiumSource::parseLocalState(std::string_view text, const std::string& bundleID) {
    auto parsed = json::parse(text);
    const Json* profile = parsed && parsed->is_object() ? json::member(*parsed, "profile") : nullptr;
    if (!profile || !profile->is_object()) return std::unexpected(std::string("Local State isn't the JSON expected"));

    LocalState state;
    const Json* infoCache = json::member(*profile, "info_cache");
    // The pointers lead into `parsed`, so it must outlive the loops below. Sorting moves the
    // pairs, not the JSON they point to.
    std::vector<std::pair<std::string, const Json*>> entries;
    if (infoCache && infoCache->is_object()) {
        for (const auto& [directory, entry] : infoCache->items()) {
            // A table with a member that isn't an object is no table of profiles: it counts as empty.
            if (!entry.is_object()) {
                entries.clear();
                break;
            }
            entries.emplace_back(directory, &entry);
        }
    }
    // The file browser's order, in which "Profile 2" comes ahead of "Profile 10".
    std::sort(entries.begin(), entries.end(),
              [](const auto& left, const auto& right) { return text::finderCompare(left.first, right.first) < 0; });

    for (const auto& [directory, entry] : entries) {
        if (directory == "System Profile" || directory == "Guest Profile") continue;
        const Json* nameValue = json::member(*entry, "name");
        // The directory stands in when the name is missing or isn't a string. An empty name stays
        // as the profile's name, but addName keeps it out of the title names, where it would match
        // a bare separator.
        std::string name = nameValue ? json::string(*nameValue).value_or(directory) : directory;
        state.profiles.push_back(Profile{.browser = bundleID, .directory = directory, .name = name, .color = color(*entry)});

        std::vector<std::string> names;
        auto addName = [&](const std::optional<std::string>& candidate) {
            if (candidate && !candidate->empty()) names.push_back(*candidate);
        };
        addName(name);
        for (const char* key : {"gaia_given_name", "gaia_name"}) {
            const Json* value = json::member(*entry, key);
            addName(value ? json::string(*value) : std::nullopt);
        }
        // Added even when `names` is empty, so `titleNames` keeps one entry for each profile, in
        // the same order.
        state.titleNames.emplace_back(directory, std::move(names));
    }

    if (const Json* lastActive = json::member(*profile, "last_active_profiles"); lastActive && lastActive->is_array()) {
        std::vector<std::string> directories;
        // All or nothing: one item that isn't a string leaves `lastActive` empty. A partial list
        // could shrink to one directory, which fallbackDirectory would take for the only active
        // one.
        bool allTexts = true;
        for (const auto& item : *lastActive) {
            if (!item.is_string()) {
                allTexts = false;
                break;
            }
            directories.push_back(item.get<std::string>());
        }
        if (allTexts) state.lastActive = std::move(directories);
    }
    // Has to come after the loop, since the index is built from the finished `titleNames`.
    state.indexTitleNames();
    return state;
}

// Profiles may share a name, so each key holds a list. With Default named "Work" and "Ann" and
// Profile 1 named "Work", the places are 0, 1 and 2, and "Work" lists places 0 and 2; the lower
// place later breaks the tie.
void ChromiumSource::LocalState::indexTitleNames() {
    titleIndex.clear();
    longestTitleName = 0;
    std::size_t place = 0;
    for (const auto& [directory, names] : titleNames) {
        for (const auto& name : names) {
            titleIndex[text::composed(name)].push_back(
                TitleName{.name = name, .directory = directory, .characters = text::characterCount(name), .place = place++});
            // Counted in bytes, not characters, because profileDirectory compares it with a
            // distance between byte offsets.
            longestTitleName = std::max(longestTitleName, name.size());
        }
    }
}

ChromiumSource::LocalStateReading ChromiumSource::loadLocalState(const std::optional<std::string>& root,
                                                                 const BrowserKind& browser) {
    if (!root) return std::unexpected(fmt::format("no data folder is known for {}", browser.name));
    auto text = files::readText(files::joined(*root, "Local State"));
    if (!text) return std::unexpected(text.error().description);
    return parseLocalState(*text, browser.bundleID);
}

std::shared_ptr<const ChromiumSource::LocalState> ChromiumSource::readLocalState() {
    double now = MainLoop::current().now();
    if (localStateRead && now - *localStateRead < kLocalStateAge) return localState;
    // From here on a failure counts as a reading too, so a file that fails isn't read again for 30 s.
    localStateRead = now;
    return keepLocalState(loadLocalState(dataRoot(), browser));
}

Task<std::shared_ptr<const ChromiumSource::LocalState>> ChromiumSource::readLocalStateOffLoop() {
    double now = MainLoop::current().now();
    if (localStateRead && now - *localStateRead < kLocalStateAge) co_return localState;
    // Set before the reading, so the uses meanwhile take the state kept, and a failure counts as above.
    localStateRead = now;
    // The closure owns copies of the folder and the browser, so the work on the other queue never
    // touches this object's members.
    auto load = [root = dataRoot(), browser = browser] { return loadLocalState(root, browser); };
    auto reading = co_await detached(queues::localStateReads, std::move(load));
    co_return keepLocalState(std::move(reading));
}

// Both readers set `localStateRead` before they come here; this sets only the state and the error.
// A good reading replaces the pointer rather than the object, so a caller holding the former state
// keeps it unchanged.
std::shared_ptr<const ChromiumSource::LocalState> ChromiumSource::keepLocalState(LocalStateReading reading) {
    if (!reading) {
        localStateError = std::move(reading.error());
        // Only the use that met the failure gets this empty state. Uses in the next 30 s return
        // `localState`, the last good reading or the empty one it began with.
        return std::make_shared<const LocalState>();
    }
    localStateError.reset();
    localState = std::make_shared<const LocalState>(std::move(*reading));
    return localState;
}

std::vector<Profile> ChromiumSource::profiles() {
    auto state = readLocalState();
    if (!state->profiles.empty()) return state->profiles;
    std::vector<Profile> titled;
    for (const auto& [key, profile] : titledProfiles) titled.push_back(profile);
    // Being stable, the sort leaves names that compare equal in the order of their keys in the
    // map.
    std::stable_sort(titled.begin(), titled.end(),
                     [](const Profile& left, const Profile& right) { return text::plainCompare(left.name, right.name) < 0; });
    return titled;
}

std::optional<std::string> ChromiumSource::searchTemplate(const std::optional<Profile>& profile) {
    // A profile known only from a window title has an empty directory, and so no "Preferences"
    // file to look in.
    if (!profile || profile->directory.empty()) return std::nullopt;
    auto root = dataRoot();
    if (!root) return std::nullopt;
    double now = MainLoop::current().now();
    if (auto kept = searchTemplates.find(profile->directory);
        kept != searchTemplates.end() && now - kept->second.readAt < kSearchTemplateAge) {
        return kept->second.address;
    }
    auto address = templateInPreferences(files::joined(files::joined(*root, profile->directory), "Preferences"));
    // A missing template is stored too, so a profile without one doesn't cost a file reading at
    // each call.
    searchTemplates[profile->directory] = SearchTemplate{address, now};
    return address;
}

std::optional<std::string> ChromiumSource::templateInPreferences(const std::string& preferencesPath) {
    auto text = files::readText(preferencesPath);
    if (!text) return std::nullopt;
    return templateInPreferencesText(*text);
}

std::optional<std::string> ChromiumSource::templateInPreferencesText(std::string_view text) {
    auto preferences = json::parse(text);
    if (!preferences || !preferences->is_object()) return std::nullopt;
    const Json* provider = json::member(*preferences, "default_search_provider_data");
    const Json* templateData = provider ? json::member(*provider, "template_url_data") : nullptr;
    const Json* url = templateData ? json::member(*templateData, "url") : nullptr;
    auto address = url ? json::string(*url) : std::nullopt;
    if (!address || address->find("{searchTerms}") == std::string::npos) return std::nullopt;
    return address;
}

// `place` is the position in `names`, so of equally long names the earlier one wins in
// windowNameAmong.
ChromiumSource::LocalState::TitleIndex ChromiumSource::indexNames(const std::vector<std::string>& names) {
    LocalState::TitleIndex index;
    for (std::size_t place = 0; place < names.size(); ++place) {
        const std::string& name = names[place];
        index[text::composed(name)].push_back(
            LocalState::TitleName{.name = name, .directory = "", .characters = text::characterCount(name), .place = place});
    }
    return index;
}

std::optional<std::string> ChromiumSource::windowName(std::string_view title, const BrowserKind& browser,
                                                      const std::vector<std::string>& tabTitles,
                                                      const std::vector<std::string>& profileNames) {
    auto index = indexNames(profileNames);
    return windowNameAmong(title, browser, tabTitles, {&index});
}

// Strips the title from its end: first the browser's part, then a profile name. With the title
// name "Browser" and a profile "Work", "Trip - Work - Browser" becomes "Trip - Work" and then
// "Trip", which is the name unless a tab's title overlaps it.
std::optional<std::string> ChromiumSource::windowNameAmong(std::string_view title, const BrowserKind& browser,
                                                           const std::vector<std::string>& tabTitles,
                                                           std::initializer_list<const LocalState::TitleIndex*> profileNames) {
    std::string text = withoutZeroWidthSpaces(title);
    if (browser.titleName) {
        // Cuts from the last occurrence to the end, so a profile name after the browser's goes
        // with it: "Trip - Browser - Work" becomes "Trip" at once.
        if (auto at = text.rfind(" - " + *browser.titleName); at != std::string::npos) text.erase(at);
    }
    // The longest profile name the text ends with, after " - ", is dropped; of names equally long, the
    // first. Only a text that follows " - " can be one, so those are looked up instead of every name tried.
    struct Pick {
        const LocalState::TitleName* name;
        std::size_t list;
    };
    std::optional<Pick> pick;
    constexpr std::string_view dash = " - ";
    // Moves on by one byte, not by the separator's three, since two separators can share a space,
    // as in " - - ".
    for (auto at = text.find(dash); at != std::string::npos; at = text.find(dash, at + 1)) {
        const std::string key = text::composed(std::string_view(text).substr(at + dash.size()));
        std::size_t list = 0;
        for (const auto* index : profileNames) {
            if (auto found = index->find(key); found != index->end()) {
                for (const auto& candidate : found->second) {
                    // More characters win, then the earlier index in `profileNames`, then the
                    // lower place within that index. The listing passes Local State's names first,
                    // so they beat equally long ones read from titles.
                    bool better = !pick || candidate.characters > pick->name->characters ||
                                  (candidate.characters == pick->name->characters &&
                                   (list < pick->list || (list == pick->list && candidate.place < pick->name->place)));
                    if (better && endsWith(text, " - " + candidate.name)) pick = Pick{&candidate, list};
                }
            }
            ++list;
        }
    }
    // The 3 is the length of " - ". The suffix is counted in characters, which is why TitleName
    // keeps a character count: "Work" drops 4 + 3 = 7.
    if (pick) text = text::droppingSuffix(text, pick->name->characters + 3);
    text = text::trimmed(text, text::CharacterClass::whitespace);
    if (text.empty()) return std::nullopt;
    for (const auto& tabTitle : tabTitles) {
        // An empty text is the beginning of every other, so a tab without a title would otherwise
        // rule out any name.
        if (tabTitle.empty()) continue;
        // The window shows a page's title, perhaps cut short or grown since the tabs were read.
        if (WindowTitles::beginsWith(tabTitle, text) || WindowTitles::beginsWith(text, tabTitle)) return std::nullopt;
    }
    return text;
}

std::optional<std::string> ChromiumSource::profileDirectory(std::string_view title, const LocalState& state) {
    // The final test for a candidate, made on the whole title. The index lookup only proposes
    // names.
    auto matches = [title](const std::string& name) {
        return endsWith(title, " - " + name) || title.find(" - " + name + " - ") != std::string_view::npos ||
               endsWith(title, " (" + name + ")");
    };
    // Only a text of the title that follows " - " or " (" can be a name that matches, so those texts are
    // looked up in the index instead of every name being tried.
    const LocalState::TitleName* winner = nullptr;
    // A candidate that can't beat the current winner is skipped before the search through the
    // title. The order in which texts are considered therefore doesn't affect the result.
    auto consider = [&](std::string_view text) {
        auto found = state.titleIndex.find(text::composed(text));
        if (found == state.titleIndex.end()) return;
        for (const auto& candidate : found->second) {
            // "Work Old" must not be taken for "Work": the longest name that matches wins, and of names
            // equally long, the first in the table.
            if (winner && (candidate.characters < winner->characters ||
                           (candidate.characters == winner->characters && candidate.place > winner->place))) {
                continue;
            }
            if (matches(candidate.name)) winner = &candidate;
        }
    };

    constexpr std::string_view dash = " - ";
    std::vector<std::size_t> dashes;
    for (auto at = title.find(dash); at != std::string_view::npos; at = title.find(dash, at + 1)) dashes.push_back(at);
    for (std::size_t first = 0; first < dashes.size(); ++first) {
        std::size_t start = dashes[first] + dash.size();
        // In "Page - Work - Browser" the separators are at 4 and 11. From the first, `start` is 7,
        // so this looks up "Work - Browser", and the inner loop then takes the 11 - 7 = 4 bytes of
        // "Work".
        consider(title.substr(start));  // ends with " - " + name
        for (std::size_t next = first + 1; next < dashes.size(); ++next) {
            // Separators that share a space can put the next one before `start`; the unsigned
            // subtraction below would then wrap to a huge length.
            if (dashes[next] < start) continue;
            // The offsets ascend, so once one text is longer than the longest name, all later ones
            // from this start are too.
            if (dashes[next] - start > state.longestTitleName) break;
            consider(title.substr(start, dashes[next] - start));  // holds " - " + name + " - "
        }
    }
    if (title.ends_with(')')) {
        for (auto at = title.find(" ("); at != std::string_view::npos; at = title.find(" (", at + 1)) {
            // The length leaves out the closing bracket: "Page (Work)" has 11 bytes and the name
            // starts at 6, so 11 - 1 - 6 = 4. Starting at each " (" also finds a name that itself
            // contains brackets.
            if (at + 2 < title.size()) consider(title.substr(at + 2, title.size() - 1 - (at + 2)));  // ends with " (" + name + ")"
        }
    }
    if (!winner) return std::nullopt;
    return winner->directory;
}

std::optional<std::string> ChromiumSource::profileName(std::string_view title, const BrowserKind& browser) {
    if (!browser.titleName) return std::nullopt;
    std::string text = withoutZeroWidthSpaces(title);
    std::string separator = " - " + *browser.titleName + " - ";
    // The last separator counts, so a page title that happens to contain the same text doesn't
    // supply the name. There is no list to check against: whatever follows is taken, trimmed.
    auto at = text.rfind(separator);
    if (at == std::string::npos) return std::nullopt;
    std::string name = text::trimmed(std::string_view(text).substr(at + separator.size()), text::CharacterClass::whitespace);
    if (name.empty()) return std::nullopt;
    return name;
}

// With several profiles, one window resolved from its title is enough to turn the last-active
// guess off, and windows without a remembered profile then get none.
std::optional<std::string> ChromiumSource::fallbackDirectory(const LocalState& state, bool anyWindowResolved) {
    if (state.profiles.size() == 1) return state.profiles.front().directory;
    if (!anyWindowResolved && state.lastActive.size() == 1) return state.lastActive.front();
    return std::nullopt;
}

// `directory` may also be a "name:" key from `windowProfiles`, which no Local State entry is
// expected to match and `titledProfiles` answers. None when neither knows it, as for a profile
// removed since.
std::optional<Profile> ChromiumSource::profileFor(const std::string& directory, const LocalState& state) const {
    for (const auto& profile : state.profiles) {
        if (profile.directory == directory) return profile;
    }
    if (auto titled = titledProfiles.find(directory); titled != titledProfiles.end()) return titled->second;
    return std::nullopt;
}

// Gives the frame settleListing recorded the last time the window was listed, which may be out of
// date if the window has moved since.
std::optional<Rect> ChromiumSource::lastFrame(std::int64_t windowID) const {
    if (auto found = lastFrames.find(windowID); found != lastFrames.end()) return found->second;
    return std::nullopt;
}

}  // namespace norvale
