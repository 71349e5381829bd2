/*
 * Gives a Google account a readable label and a hash over its address and slot.
 */
#include "Model/Tab/GoogleAccount.h"

#include "Model/Tab/Hashing.h"

#include <fmt/format.h>

namespace norvale {

std::string GoogleAccount::label() const {
    if (address) return *address;
    // Presence is tested, not value, so slot 0 gives "account 0".
    if (slot) return fmt::format("account {}", *slot);
    return {};
}

}  // namespace norvale

std::size_t std::hash<norvale::GoogleAccount>::operator()(const norvale::GoogleAccount& account) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, account.address);
    norvale::detail::hashInto(seed, account.slot);
    return seed;
}
