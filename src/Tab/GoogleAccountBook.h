#pragma once

#include "Tab/BrowserKind.h"
#include "Tab/BrowserTab.h"
#include "Tab/GoogleAccount.h"
#include "Tab/Profile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace norvale {

// Which address belongs to which Google account slot, per browser profile, as the tabs have shown it.
// Google pages often show only one half (the address in the title, or the slot in the page address);
// the book fills in the other half from what other tabs of the same profile showed. It only grows, and
// lives in memory for the life of the process. Main thread only.
class GoogleAccountBook {
public:
    // Learns from every tab first, so an early tab profits from a pair a later tab shows, then gives each
    // tab its account; tabs off Google pages come back with none. The tabs are filled in place.
    std::vector<BrowserTab> resolve(std::vector<BrowserTab> tabs);
    // The tab's account from its own title and address, the missing half filled from the book; absent
    // off Google pages. Learns nothing.
    std::optional<GoogleAccount> resolve(const BrowserTab& tab) const;
    // Every slot seen for the profile, ascending.
    std::vector<std::int64_t> knownSlots(const BrowserKind& browser, const std::optional<Profile>& profile) const;

private:
    std::map<std::string, std::map<std::int64_t, std::string>> addressBySlot;
    std::map<std::string, std::map<std::string, std::int64_t>> slotByAddress;
    std::map<std::string, std::set<std::int64_t>> seenSlots;
};

}  // namespace norvale
