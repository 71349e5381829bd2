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
constexpr double kSearchTemplateAge = 60;

constexpr std::string_view kZeroWidthSpace = "\u200B";

std::string withoutZeroWidthSpaces(std::string_view title) {
    std::string cleaned(title);
    for (auto at = cleaned.find(kZeroWidthSpace); at != std::string::npos; at = cleaned.find(kZeroWidthSpace, at)) {
        cleaned.erase(at, kZeroWidthSpace.size());
    }
    return cleaned;
}

// A colour as Local State stores it: a signed integer whose low 32 bits are the ARGB value.
std::optional<std::uint32_t> color(const Json& entry) {
    for (const char* key : {"default_avatar_stroke_color", "profile_highlight_color", "default_avatar_fill_color"}) {
        const Json* value = json::member(entry, key);
        if (!value) continue;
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

std::optional<std::string> ChromiumSource::dataRoot() const {
    if (!browser.dataFolder) return std::nullopt;
    return files::joined(files::joined(files::home(), "Library/Application Support"), *browser.dataFolder);
}

bool ChromiumSource::canReadProfiles() {
    readLocalState();
    return !localStateError.has_value();
}

void ChromiumSource::forgetLocalState() { localStateRead.reset(); }

std::expected<ChromiumSource::LocalState, std::string> ChromiumSource::parseLocalState(std::string_view text,
                                                                                       const std::string& bundleID) {
    auto parsed = json::parse(text);
    const Json* profile = parsed && parsed->is_object() ? json::member(*parsed, "profile") : nullptr;
    if (!profile || !profile->is_object()) return std::unexpected(std::string("Local State isn't the JSON expected"));

    LocalState state;
    const Json* infoCache = json::member(*profile, "info_cache");
    std::vector<std::pair<std::string, const Json*>> entries;
    if (infoCache && infoCache->is_object()) {
        for (const auto& [directory, entry] : infoCache->items()) {
            if (entry.is_object()) entries.emplace_back(directory, &entry);
        }
    }
    // The file browser's order, in which "Profile 2" comes ahead of "Profile 10".
    std::sort(entries.begin(), entries.end(),
              [](const auto& left, const auto& right) { return text::finderCompare(left.first, right.first) < 0; });

    for (const auto& [directory, entry] : entries) {
        if (directory == "System Profile" || directory == "Guest Profile") continue;
        const Json* nameValue = json::member(*entry, "name");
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
        state.titleNames.emplace_back(directory, std::move(names));
    }

    if (const Json* lastActive = json::member(*profile, "last_active_profiles"); lastActive && lastActive->is_array()) {
        std::vector<std::string> directories;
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
    return state;
}

ChromiumSource::LocalState ChromiumSource::readLocalState() {
    double now = MainLoop::current().now();
    if (localStateRead && now - *localStateRead < kLocalStateAge) return localState;
    // From here on a failure counts as a reading too, so a file that fails isn't read again for 30 s.
    localStateRead = now;

    auto root = dataRoot();
    if (!root) {
        localStateError = fmt::format("no data folder is known for {}", browser.name);
        return {};
    }
    auto text = files::readText(files::joined(*root, "Local State"));
    if (!text) {
        localStateError = text.error().description;
        return {};
    }
    auto state = parseLocalState(*text, browser.bundleID);
    if (!state) {
        localStateError = state.error();
        return {};
    }
    localStateError.reset();
    localState = std::move(*state);
    return localState;
}

std::vector<Profile> ChromiumSource::profiles() {
    LocalState state = readLocalState();
    if (!state.profiles.empty()) return state.profiles;
    std::vector<Profile> titled;
    for (const auto& [key, profile] : titledProfiles) titled.push_back(profile);
    std::stable_sort(titled.begin(), titled.end(),
                     [](const Profile& left, const Profile& right) { return text::plainCompare(left.name, right.name) < 0; });
    return titled;
}

std::optional<std::string> ChromiumSource::searchTemplate(const std::optional<Profile>& profile) {
    if (!profile || profile->directory.empty()) return std::nullopt;
    auto root = dataRoot();
    if (!root) return std::nullopt;
    double now = MainLoop::current().now();
    if (auto kept = searchTemplates.find(profile->directory);
        kept != searchTemplates.end() && now - kept->second.readAt < kSearchTemplateAge) {
        return kept->second.address;
    }
    auto address = templateInPreferences(files::joined(files::joined(*root, profile->directory), "Preferences"));
    searchTemplates[profile->directory] = SearchTemplate{address, now};
    return address;
}

std::optional<std::string> ChromiumSource::templateInPreferences(const std::string& preferencesPath) {
    auto text = files::readText(preferencesPath);
    if (!text) return std::nullopt;
    auto preferences = json::parse(*text);
    if (!preferences || !preferences->is_object()) return std::nullopt;
    const Json* provider = json::member(*preferences, "default_search_provider_data");
    const Json* templateData = provider ? json::member(*provider, "template_url_data") : nullptr;
    const Json* url = templateData ? json::member(*templateData, "url") : nullptr;
    auto address = url ? json::string(*url) : std::nullopt;
    if (!address || address->find("{searchTerms}") == std::string::npos) return std::nullopt;
    return address;
}

std::optional<std::string> ChromiumSource::windowName(std::string_view title, const BrowserKind& browser,
                                                      const std::vector<std::string>& tabTitles,
                                                      std::vector<std::string> profileNames) {
    std::string text = withoutZeroWidthSpaces(title);
    if (browser.titleName) {
        if (auto at = text.rfind(" - " + *browser.titleName); at != std::string::npos) text.erase(at);
    }
    std::stable_sort(profileNames.begin(), profileNames.end(), [](const std::string& left, const std::string& right) {
        return text::characterCount(left) > text::characterCount(right);
    });
    for (const auto& profile : profileNames) {
        if (!endsWith(text, " - " + profile)) continue;
        text = text::droppingSuffix(text, text::characterCount(profile) + 3);
        break;
    }
    text = text::trimmed(text, text::CharacterClass::whitespace);
    if (text.empty()) return std::nullopt;
    for (const auto& tabTitle : tabTitles) {
        if (tabTitle.empty()) continue;
        // The window shows a page's title, perhaps cut short or grown since the tabs were read.
        if (WindowTitles::beginsWith(tabTitle, text) || WindowTitles::beginsWith(text, tabTitle)) return std::nullopt;
    }
    return text;
}

std::optional<std::string> ChromiumSource::profileDirectory(std::string_view title, const LocalState& state) {
    std::optional<std::string> directory;
    std::size_t longest = 0;
    for (const auto& [candidate, names] : state.titleNames) {
        for (const auto& name : names) {
            bool matches = endsWith(title, " - " + name) || title.find(" - " + name + " - ") != std::string_view::npos ||
                           endsWith(title, " (" + name + ")");
            if (!matches) continue;
            // "Work Old" must not be taken for "Work": the longest name that matches wins.
            std::size_t length = text::characterCount(name);
            if (directory && length <= longest) continue;
            directory = candidate;
            longest = length;
        }
    }
    return directory;
}

std::optional<std::string> ChromiumSource::profileName(std::string_view title, const BrowserKind& browser) {
    if (!browser.titleName) return std::nullopt;
    std::string text = withoutZeroWidthSpaces(title);
    std::string separator = " - " + *browser.titleName + " - ";
    auto at = text.rfind(separator);
    if (at == std::string::npos) return std::nullopt;
    std::string name = text::trimmed(std::string_view(text).substr(at + separator.size()), text::CharacterClass::whitespace);
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<std::string> ChromiumSource::fallbackDirectory(const LocalState& state, bool anyWindowResolved) {
    if (state.profiles.size() == 1) return state.profiles.front().directory;
    if (!anyWindowResolved && state.lastActive.size() == 1) return state.lastActive.front();
    return std::nullopt;
}

std::optional<Profile> ChromiumSource::profileFor(const std::string& directory, const LocalState& state) const {
    for (const auto& profile : state.profiles) {
        if (profile.directory == directory) return profile;
    }
    if (auto titled = titledProfiles.find(directory); titled != titledProfiles.end()) return titled->second;
    return std::nullopt;
}

std::optional<Rect> ChromiumSource::lastFrame(std::int64_t windowID) const {
    if (auto found = lastFrames.find(windowID); found != lastFrames.end()) return found->second;
    return std::nullopt;
}

}  // namespace norvale
