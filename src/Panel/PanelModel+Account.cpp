// The active account: the one the query's first "@" word names, else the chosen chip, else none (every
// account). The rows are filtered by a fresh computation at every build; the observed copy kept here is
// for what builds no rows (the chips' highlight, account cycling) and is refreshed after every
// invalidation and every change of the stores the rows came from.

#include "Panel/PanelModel.h"

#include "Foundation/Text.h"

#include <algorithm>

namespace norvale {

bool PanelModel::names(std::string_view scope, const Account& account) {
    if (account.google && account.google->address && account.google->address->starts_with(scope)) return true;
    // Plain prefix and substring tests on the lower-cased name: a scope word without diacritics does not
    // name a name whose matching letters carry them.
    std::string name = text::lowercased(account.name());
    if (name.starts_with(scope)) return true;
    std::string squashed = name;
    std::erase(squashed, ' ');
    if (squashed.starts_with(scope)) return true;
    // Appended rather than " " + ..., which makes g++ 12 warn falsely of overlapping copies (-Wrestrict).
    std::string word = " ";
    word.append(scope);
    return name.find(word) != std::string::npos;
}

std::optional<Account> PanelModel::activeAccount(std::string_view query, const std::optional<Account>& chosen) {
    SearchQuery parsed(query);
    if (parsed.scopes.empty()) return chosen;
    const std::string& scope = parsed.scopes.front();
    const Index& searchIndex = currentIndex();
    // Chips first: they carry no Google account, so a word that fits a profile's name picks its chip.
    for (const auto* accounts : {&searchIndex.chips, &searchIndex.cycle}) {
        auto named = std::ranges::find_if(*accounts, [&](const Account& account) { return names(scope, account); });
        if (named != accounts->end()) return *named;
    }
    return chosen;
}

void PanelModel::refreshActiveAccount() {
    std::optional<Account> active = activeAccount(query(), account());
    const std::optional<Account>& stored = activeAccountField.peek();
    bool same = active ? stored && stored->id() == active->id() : !stored;
    if (same) return;
    activeAccountField.set(std::move(active));
}

}  // namespace norvale
