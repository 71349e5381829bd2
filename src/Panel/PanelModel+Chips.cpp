// The account chips: choosing one, stepping through them with Tab and Shift-Tab, and what an account
// offers beyond its rows: the profile after it, and the other profiles a saved window can reopen in.

#include "Panel/PanelModel.h"

#include "Foundation/Text.h"
#include "Tab/BrowserRegistry.h"

#include <algorithm>

namespace norvale {

std::string PanelModel::withoutScopeWords(std::string_view typed) {
    std::string kept;
    for (const std::string& word : text::splitAt(typed, text::CharacterClass::whitespaceAndNewline)) {
        // The query takes a word for a scope word by its folded form, so a full-width "＠" counts too.
        if (SearchQuery::foldedBytes(word).bytes.starts_with('@')) continue;
        if (!kept.empty()) kept += ' ';
        kept += word;
    }
    return kept;
}

void PanelModel::dropScopeWords() {
    // Words keep their letters as typed: an address being typed must not change case under the user.
    setQuery(withoutScopeWords(query()));
}

void PanelModel::choose(std::optional<Account> chosen) {
    dropScopeWords();
    setAccount(std::move(chosen));
}

void PanelModel::cycleAccount(std::int64_t step) {
    std::vector<std::optional<Account>> chips{std::nullopt};
    for (const Account& chip : currentIndex().chips) chips.emplace_back(chip);
    const std::optional<Account>& chosen = account();
    std::int64_t position = 0;  // "All", also for a chosen account that has left the chips
    if (chosen) {
        auto found = std::ranges::find_if(chips, [&](const std::optional<Account>& chip) {
            return chip && chip->id() == chosen->id();
        });
        if (found != chips.end()) position = found - chips.begin();
    }
    std::int64_t next = stepped(position, step, chips.size());
    dropScopeWords();
    setAccount(chips[static_cast<std::size_t>(next)]);
}

std::optional<Profile> PanelModel::profileAfter(const std::vector<Profile>& listed, const std::optional<Profile>& current) {
    std::vector<const Profile*> withFolder;
    for (const Profile& profile : listed) {
        if (!profile.directory.empty()) withFolder.push_back(&profile);
    }
    if (withFolder.size() < 2) return std::nullopt;
    std::int64_t position = -1;
    if (current) {
        auto found = std::ranges::find_if(withFolder, [&](const Profile* profile) { return profile->id() == current->id(); });
        if (found != withFolder.end()) position = found - withFolder.begin();
    }
    auto count = static_cast<std::int64_t>(withFolder.size());
    return *withFolder[static_cast<std::size_t>((position + 1) % count)];
}

std::optional<Account> PanelModel::nextProfile(const Account& account) {
    std::shared_ptr<BrowserSource> source = store.source(account.browser);
    if (!source) return std::nullopt;
    auto next = profileAfter(source->profiles(), account.profile);
    if (!next) return std::nullopt;
    return Account{account.browser, std::move(next), std::nullopt};
}

std::vector<PanelModel::Destination> PanelModel::otherProfiles(const SavedWindow& savedWindow) {
    std::optional<BrowserKind> browser = BrowserRegistry::shared().kind(savedWindow.browser);
    if (!browser) return {};
    std::shared_ptr<BrowserSource> source = store.source(*browser);
    if (!source || browser->family != BrowserKind::Family::chromium) return {};
    std::vector<Destination> others;
    for (Profile& profile : source->profiles()) {
        if (profile.directory.empty()) continue;
        if (savedWindow.profileDirectory && profile.directory == *savedWindow.profileDirectory) continue;
        others.push_back(Destination{browser, std::move(profile)});
    }
    return others;
}

}  // namespace norvale
