// The accounts the panel falls back on when none is chosen: the front browser's, else the first running
// browser's first profile; and an account's front tab, which tells whether it has a window to bring
// forward.

#include "Panel/PanelModel.h"

namespace norvale {

std::optional<Account> PanelModel::frontAccount() {
    std::shared_ptr<BrowserSource> front = store.frontBrowser();
    if (!front) return std::nullopt;
    const BrowserTab* chosen = nullptr;
    for (const BrowserTab& tab : store.tabs()) {
        if (tab.browser != front->kind() || !tab.isActiveInWindow || tab.isPrivate) continue;
        if (!chosen || tab.windowOrder < chosen->windowOrder) chosen = &tab;
    }
    if (chosen) return Account{chosen->browser, chosen->profile, std::nullopt};
    return Account{front->kind(), firstProfile(*front), std::nullopt};
}

Account PanelModel::firstAccount() {
    std::vector<std::shared_ptr<BrowserSource>> running = store.runningSources();
    if (!running.empty()) return Account{running.front()->kind(), firstProfile(*running.front()), std::nullopt};
    return Account{fallbackBrowser(), std::nullopt, std::nullopt};
}

std::optional<Profile> PanelModel::firstProfile(BrowserSource& source) {
    std::vector<Profile> listed = source.profiles();
    if (listed.empty()) return std::nullopt;
    return listed.front();
}

}  // namespace norvale
