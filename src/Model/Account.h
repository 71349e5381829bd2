#pragma once

// One browser, optionally one of its profiles, and optionally one Google account signed in within that
// profile: the unit the panel's account chips, the "@" scope words and "Open in Next Account" work on.

#include "Browsers/BrowserSource.h"
#include "Model/Pin.h"
#include "Tab/BrowserKind.h"
#include "Tab/BrowserRegistry.h"
#include "Tab/BrowserTab.h"
#include "Tab/BrowserWindow.h"
#include "Tab/GoogleAccount.h"
#include "Tab/Profile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace norvale {

struct Account {
    using Sources = std::span<const std::shared_ptr<BrowserSource>>;

    BrowserKind browser;
    std::optional<Profile> profile;
    std::optional<GoogleAccount> google;

    // "<bundle id>|<profile id or nothing>|<Google label or nothing>".
    std::string id() const;
    // The profile's name (the browser's without a profile), then " · " and the Google label when there is one.
    std::string name() const;
    // The same as a label shows it: each name, which comes from a browser's files or a page's title, on one
    // line and in a direction of its own.
    std::string label() const;

    // A private tab or window belongs to no account.
    bool contains(const BrowserTab& tab) const;
    // An account with a Google account holds a window only through one of its tabs.
    bool contains(const BrowserWindow& window) const;
    // A pin keeps no Google account, so an account with one holds no pin.
    bool contains(const Pin& pin) const;

    // One chip per profile with an open, non-private tab: per source in the order given, the profiles the
    // source lists first, then those met only in tabs (or none), in tab order. Chips carry no Google account.
    static std::vector<Account> chips(Sources sources, const std::vector<BrowserTab>& tabs);
    // Every profile seen in the open tabs, in catalogue order and then by name as the file browser sorts,
    // each followed by its Google accounts in plain label order when it shows two or more of them.
    static std::vector<Account> cycle(const std::vector<BrowserTab>& tabs,
                                      const std::vector<BrowserKind>& catalogue = BrowserRegistry::shared().all());
    // The chips, then every further profile the sources list, open or not.
    static std::vector<Account> known(const std::vector<Account>& chips, Sources sources);

    bool operator==(const Account&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::Account> {
    std::size_t operator()(const norvale::Account& account) const noexcept;
};
