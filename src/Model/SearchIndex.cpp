/*
 * Turns a tab snapshot into folded text that search can read, with one entry per tab. The
 * constructor sizes the storage first, then runs `fold` over ranges of the list, each shard
 * appending to its own buffers while the entries are shared. `fold` records lengths and masks as
 * it appends and sets the entries' text pointers in a second pass, since a growing buffer may move
 * its bytes. The storage becomes const once the shards are done.
 */
#include "Model/SearchIndex.h"

#include "Foundation/Text.h"
#include "Runtime/ShardedWork.h"

#include <algorithm>
#include <unordered_map>

namespace norvale {

namespace {

// The URL from the first "/" after "://": path, query and fragment together.
std::string_view pathOf(std::string_view foldedURL) {
    const std::size_t scheme = foldedURL.find("://");
    if (scheme == std::string_view::npos) return foldedURL;
    const std::size_t slash = foldedURL.find('/', scheme + 3);
    if (slash == std::string_view::npos) return {};
    return foldedURL.substr(slash);
}

std::string folded(std::string_view text) {
    std::string bytes;
    CharacterMap unused;
    SearchQuery::appendFolded(text, bytes, unused);
    return bytes;
}

// Where one tab's bytes and maps start in the storage while it grows; pointers are set once it is whole.
struct Offsets {
    std::size_t text = 0;
    std::size_t scope = 0;
    std::size_t maps = 0;
};

struct Scope {
    std::size_t offset = 0;
    std::uint32_t profileLength = 0;
    std::uint32_t squashedLength = 0;
    std::uint32_t browserLength = 0;
};

// Whether two tabs are found by the same profile and browser words.
bool sameScope(const BrowserTab& one, const BrowserTab& other) {
    if (one.profile.has_value() != other.profile.has_value()) return false;
    // With a profile on both tabs `isPrivate` is not compared, which matches the scope key built
    // in `fold`.
    if (one.profile ? one.profile->name != other.profile->name : one.isPrivate != other.isPrivate) return false;
    return one.browser.name == other.browser.name;
}

std::uint32_t length(std::size_t from, const std::string& bytes) {
    return static_cast<std::uint32_t>(bytes.size() - from);
}

}  // namespace

SearchIndex::SearchIndex(std::shared_ptr<const TabSnapshot> tabs) {
    auto made = std::make_shared<Storage>();
    made->tabs = std::move(tabs);
    // The default constructor passes null; an empty snapshot in its place lets `version()` read
    // through the pointer.
    if (!made->tabs) made->tabs = std::make_shared<const TabSnapshot>();
    const std::vector<BrowserTab>& list = made->tabs->tabs;
    // Sized before the shards start: each writes only its own positions, and growing the vector
    // meanwhile would move entries under the others.
    made->entries.resize(list.size());
    made->bytes.resize(std::size_t(queues::searchShards.width) + 1);
    made->maps.resize(made->bytes.size());
    // A long list is folded on several cores, a shard of tabs into storage of its own.
    ShardedWork::run(list.size(), kShardSize, queues::searchShards, [&](std::size_t shard, std::size_t from, std::size_t to) {
        fold(list, from, to, made->bytes[shard], made->maps[shard], made->entries);
    });
    storage = std::move(made);
}

void SearchIndex::fold(const std::vector<BrowserTab>& list, std::size_t from, std::size_t to, std::string& bytes,
                       CharacterMap& maps, std::vector<Searchable>& entries) {
    std::size_t estimate = 0;
    for (std::size_t position = from; position < to; ++position) {
        const BrowserTab& tab = list[position];
        // The URL counts twice, as room for host and path, so a 20-byte title with a 50-byte URL
        // reserves 120. A low guess only costs a reallocation.
        estimate += (tab.title.empty() ? tab.url.size() : tab.title.size()) + 2 * tab.url.size();
    }
    bytes.reserve(estimate);
    std::vector<Offsets> offsets(to - from);

    std::string foldedURL;
    CharacterMap urlMap;
    std::string scopeKey;
    std::unordered_map<std::string, Scope> scopes;
    const BrowserTab* previous = nullptr;

    for (std::size_t position = from; position < to; ++position) {
        const BrowserTab& tab = list[position];
        Searchable& entry = entries[position];
        Offsets& at = offsets[position - from];
        entry.source = &tab;
        at.text = bytes.size();
        at.maps = maps.size();

        // The title's map comes first and the host's after it, so the single start in `at.maps`
        // serves both.
        entry.hasTitleMap = SearchQuery::appendFolded(tab.title.empty() ? tab.url : tab.title, bytes, maps);
        entry.titleLength = length(at.text, bytes);

        // The address is folded once; an ASCII one gives its host and path as pieces of that one fold.
        foldedURL.clear();
        urlMap.clear();
        const bool asciiURL = !SearchQuery::appendFolded(tab.url, foldedURL, urlMap);
        const std::size_t hostStart = bytes.size();
        const std::optional<std::string_view> plain = asciiURL ? BrowserTab::plainHost(tab.url) : std::nullopt;
        if (plain) {
            bytes.append(foldedURL, static_cast<std::size_t>(plain->data() - tab.url.data()), plain->size());
        } else {
            entry.hasHostMap = SearchQuery::appendFolded(tab.host(), bytes, maps);
        }
        entry.hostLength = length(hostStart, bytes);
        const std::size_t pathStart = bytes.size();
        bytes += pathOf(foldedURL);
        entry.pathLength = length(pathStart, bytes);

        // Taken after this tab's title, host and path are appended; a view made earlier could be
        // left dangling by a reallocation.
        const std::string_view text(bytes.data() + at.text, bytes.size() - at.text);
        entry.titleMask = FuzzyMatch::mask(text.substr(0, entry.titleLength));
        entry.hostMask = FuzzyMatch::mask(text.substr(entry.titleLength, entry.hostLength));
        entry.pathMask = FuzzyMatch::mask(text.substr(entry.titleLength + entry.hostLength));
        entry.mask = entry.titleMask | entry.hostMask | entry.pathMask;

        // Neighbouring tabs mostly share a window, so their scope is the one just found.
        if (previous && sameScope(*previous, tab)) {
            at.scope = offsets[position - from - 1].scope;
            entry.profileLength = entries[position - 1].profileLength;
            entry.squashedLength = entries[position - 1].squashedLength;
            entry.browserLength = entries[position - 1].browserLength;
            continue;
        }
        previous = &tab;
        // A tab without a profile of its own is found as private by either word.
        scopeKey.clear();
        // The letter keeps a profile with an empty name apart from no profile, and the zero byte
        // keeps "ab" with "c" apart from "a" with "bc".
        scopeKey += tab.profile ? 'p' : tab.isPrivate ? 'i' : 'n';
        if (tab.profile) scopeKey += tab.profile->name;
        scopeKey += '\0';
        scopeKey += tab.browser.name;
        auto known = scopes.find(scopeKey);
        if (known == scopes.end()) {
            Scope scope{.offset = bytes.size()};
            std::string profile;
            if (tab.profile) {
                profile = folded(tab.profile->name);
            } else if (tab.isPrivate) {
                profile = folded("incognito private");
            }
            std::string squashed = profile;
            // Profile "my work" in browser "safari" is stored as "my work", "mywork" and "safari",
            // lengths 7, 6 and 6, so the browser name starts 13 bytes in.
            std::erase(squashed, ' ');
            const std::string browser = text::lowercased(tab.browser.name);
            bytes += profile;
            bytes += squashed;
            bytes += browser;
            scope.profileLength = static_cast<std::uint32_t>(profile.size());
            scope.squashedLength = static_cast<std::uint32_t>(squashed.size());
            scope.browserLength = static_cast<std::uint32_t>(browser.size());
            known = scopes.emplace(scopeKey, scope).first;
        }
        at.scope = known->second.offset;
        entry.profileLength = known->second.profileLength;
        entry.squashedLength = known->second.squashedLength;
        entry.browserLength = known->second.browserLength;
    }

    // `bytes` and `maps` must not grow after this point, or the pointers set here go stale.
    for (std::size_t position = from; position < to; ++position) {
        entries[position].text = bytes.data() + offsets[position - from].text;
        entries[position].scope = bytes.data() + offsets[position - from].scope;
        entries[position].maps = maps.data() + offsets[position - from].maps;
    }
}

}  // namespace norvale
