// The section builder and the row texts it shares with the rest of the model. Until the rows of each
// mode are built here, the panel shows no sections.

#include "Panel/PanelModel.h"

#include <algorithm>

namespace norvale {

std::vector<PanelModel::Section> PanelModel::buildSections(const std::string&, Mode, const std::optional<Account>&) {
    return {};
}

std::string PanelModel::host(const Item&) { return {}; }

std::optional<PanelModel::Item> PanelModel::windowItem(std::string_view id) {
    const Index& searchIndex = currentIndex();
    for (const BrowserWindow& window : searchIndex.windows) {
        Item row{window};
        if (row.id() == id) return row;
    }
    if (auto found = searchIndex.appByID.find(std::string(id)); found != searchIndex.appByID.end()) {
        return Item{searchIndex.appWindows[found->second].window};
    }
    return std::nullopt;
}

bool PanelModel::hasWindow(const Account& account) {
    return std::ranges::any_of(store.tabs(), [&](const BrowserTab& tab) { return account.contains(tab); });
}

bool PanelModel::hasSeveralProfiles(const BrowserKind& browser) {
    const auto& chips = currentIndex().chips;
    return std::ranges::count_if(chips, [&](const Account& chip) { return chip.browser == browser; }) > 1;
}

}  // namespace norvale
