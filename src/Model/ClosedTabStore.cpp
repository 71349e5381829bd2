/*
 * Keeps the list of closed tabs in memory and stores it as one JSON text under a single defaults
 * key. The constructor loads that value; recording, removing and putting back change the list
 * first and then write it out whole through `save`. A stored value that doesn't decode is held
 * aside, and the first `save` that can encode the list hands it to `KeptValues` before overwriting
 * the key.
 */
#include "Model/ClosedTabStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Json.h"
#include "Model/OutsideAddress.h"
#include "Runtime/MainLoop.h"
#include "System/KeptValues.h"
#include "System/UserDefaults.h"

#include <algorithm>
#include <set>
#include <string>

namespace norvale {
namespace {

// Profiles without a folder of their own (Arc spaces, WebKit profiles) all have an empty directory, so
// for them the name tells one from another; otherwise the same page in two spaces would count as one.
bool sameProfile(const ClosedTab& a, const ClosedTab& b) {
    if (a.profileDirectory != b.profileDirectory) return false;
    if (a.profileDirectory && a.profileDirectory->empty()) return a.profileName == b.profileName;
    // A profile with a folder is told by that folder alone, so entries still match after its name
    // changes.
    return true;
}

// Title, id and closing time don't count: a page closed again under a new title is still the same
// page.
bool samePage(const ClosedTab& a, const ClosedTab& b) {
    return a.url == b.url && a.browser == b.browser && sameProfile(a, b);
}

// A string member, or the reason the whole list doesn't read.
std::optional<std::string> requiredString(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    return value ? json::string(*value) : std::nullopt;
}

// Absent or null reads as absent; any other type fails the read.
std::optional<std::optional<std::string>> optionalString(const Json& object, std::string_view key) {
    const Json* value = json::member(object, key);
    // The outer optional says whether the read succeeded, the inner one whether there is a value:
    // this is a success without one.
    if (!value) return std::optional<std::string>{};
    auto text = json::string(*value);
    if (!text) return std::nullopt;
    return std::optional<std::string>{std::move(*text)};
}

std::optional<ClosedTab> decodedEntry(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    auto idText = requiredString(object, "id");
    auto title = requiredString(object, "title");
    auto url = requiredString(object, "url");
    auto browser = requiredString(object, "browser");
    auto directory = optionalString(object, "profileDirectory");
    auto name = optionalString(object, "profileName");
    const Json* closedAt = json::member(object, "closedAt");
    auto seconds = closedAt ? json::number(*closedAt) : std::nullopt;
    // For `directory` and `name` this tests only the outer optional, so an absent profile passes
    // and a wrongly typed one fails the entry.
    if (!idText || !title || !url || !browser || !directory || !name || !seconds) return std::nullopt;
    auto id = Uuid::parse(*idText);
    if (!id) return std::nullopt;

    ClosedTab entry;
    entry.id = *id;
    entry.title = std::move(*title);
    entry.url = std::move(*url);
    entry.browser = std::move(*browser);
    entry.profileDirectory = std::move(*directory);
    entry.profileName = std::move(*name);
    // The stored time counts from the reference date, `closedAt` from 1970; `encoded` converts the
    // other way.
    entry.closedAt = dates::fromReferenceDate(*seconds);
    return entry;
}

}  // namespace

ClosedTabStore::ClosedTabStore(DefaultsDomain& defaults) : defaults(defaults) {
    auto stored = defaults.value(kDefaultsKey);
    if (!stored) return;
    // A value that isn't data leaves `loaded` empty just as undecodable data does, so both end in
    // `unreadable` and the list starts empty.
    std::optional<std::vector<ClosedTab>> loaded;
    if (const auto* data = stored->data()) loaded = decoded(*data);
    if (loaded)
        entriesField.set(std::move(*loaded));
    else
        unreadable = std::move(*stored);
}

void ClosedTabStore::record(const BrowserTab& tab) {
    if (!worthKeeping(tab)) return;
    ClosedTab entry(tab, MainLoop::current().now());
    entriesField.mutate([&](std::vector<ClosedTab>& list) { list = inserted(std::move(list), std::move(entry)); });
    save();
}

void ClosedTabStore::remove(const ClosedTab& entry) {
    entriesField.mutate([&](std::vector<ClosedTab>& list) {
        // Matched by id, not by page, so a newer record of the same page stays.
        std::erase_if(list, [&](const ClosedTab& kept) { return kept.id == entry.id; });
    });
    save();
}

void ClosedTabStore::putBack(const ClosedTab& entry, std::size_t position) {
    if (std::ranges::any_of(entriesField.peek(), [&](const ClosedTab& kept) { return kept.id == entry.id; })) return;
    entriesField.mutate([&](std::vector<ClosedTab>& list) {
        // The list may be shorter than `position`: 5 in a list of 3 inserts at the end, where an
        // unclamped iterator would be out of range.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), entry);
        if (list.size() > kMaxEntries) list.resize(kMaxEntries);
    });
    save();
}

bool ClosedTabStore::worthKeeping(const BrowserTab& tab) {
    return !tab.isPrivate && !tab.url.empty() && isOpenableOutsideAddress(tab.url);
}

std::vector<BrowserTab> ClosedTabStore::vanished(const std::vector<BrowserTab>& before,
                                                 const std::vector<BrowserTab>& after, const BrowserKind& browser) {
    // Other families give an empty result even when tabs are missing from `after`.
    if (browser.family != BrowserKind::Family::chromium && browser.family != BrowserKind::Family::arc) return {};
    // The views borrow their text from `after`, which must stay unchanged while the set is in use.
    std::set<std::string_view> stillListed;
    for (const auto& tab : after)
        if (tab.browser == browser) stillListed.insert(tab.tabID);
    std::vector<BrowserTab> gone;
    // Tabs are compared by `tabID` alone, so one that moved to another address isn't gone. The
    // copy comes from `before`, with the details last seen.
    for (const auto& tab : before)
        if (tab.browser == browser && !stillListed.contains(tab.tabID)) gone.push_back(tab);
    return gone;
}

std::vector<ClosedTab> ClosedTabStore::inserted(std::vector<ClosedTab> entries, ClosedTab entry) {
    // Dropping the older record first means a full list that already holds the page keeps its
    // other entries; only a new page pushes the last one out.
    std::erase_if(entries, [&](const ClosedTab& kept) { return samePage(kept, entry); });
    entries.insert(entries.begin(), std::move(entry));
    if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    return entries;
}

std::optional<PlistValue::Data> ClosedTabStore::encoded(const std::vector<ClosedTab>& entries) {
    Json list = Json::array();
    for (const auto& entry : entries) {
        Json object = {
            {"id", entry.id.text()},
            {"title", entry.title},
            {"url", entry.url},
            {"browser", entry.browser},
            {"closedAt", dates::sinceReferenceDate(entry.closedAt)},
        };
        // An absent profile field is left out, while an empty directory is written as "", so
        // `sameProfile` can still tell them apart after a reload.
        if (entry.profileDirectory) object["profileDirectory"] = *entry.profileDirectory;
        if (entry.profileName) object["profileName"] = *entry.profileName;
        list.push_back(std::move(object));
    }
    auto text = json::compact(list);
    if (!text) return std::nullopt;
    return PlistValue::Data(text->begin(), text->end());
}

std::optional<std::vector<ClosedTab>> ClosedTabStore::decoded(const PlistValue::Data& data) {
    auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<ClosedTab> entries;
    entries.reserve(parsed->size());
    for (const auto& element : *parsed) {
        auto entry = decodedEntry(element);
        // One bad entry fails the whole list; skipping it would let the next `save` overwrite it
        // for good.
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

void ClosedTabStore::save() {
    auto data = encoded(entriesField.peek());
    // Leaving here keeps both the stored value and `unreadable` as they were.
    if (!data) return;
    // This must come before the `set` below, which replaces the old value; the reset makes sure it
    // is handed over only once.
    if (unreadable) {
        KeptValues::keep(defaults, kDefaultsKey, std::move(*unreadable));
        unreadable.reset();
    }
    defaults.set(kDefaultsKey, std::move(*data));
}

}  // namespace norvale
