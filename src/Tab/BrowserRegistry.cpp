/*
 * Looks up browsers by bundle identifier, combining a fixed table with kinds registered while the
 * program runs. A registered kind takes precedence over the table's row of the same identifier, in
 * single lookups and in the full list alike. The registered kinds live in `found`, reached through
 * its `with`: a map holds the current value for each identifier, and a separate list keeps the
 * order in which identifiers outside the table first came. The table itself never changes, so it
 * is read without going through `found`.
 */
#include "Tab/BrowserRegistry.h"

#include <algorithm>

namespace norvale {

namespace {

using Family = BrowserKind::Family;

BrowserKind row(const char* bundleID, const char* name, std::optional<std::string> dataFolder, Family family,
                std::optional<std::string> titleName) {
    return BrowserKind{bundleID, name, std::move(dataFolder), family, std::move(titleName)};
}

// Built on the first call and kept until the program ends, so spans and pointers into it stay
// valid. Row order is visible to callers, as `known` and `all` both give the rows as they stand
// here. A data folder doesn't identify a browser: three Firefox rows share "Firefox". The bundle
// identifier is the key, so it must not occur twice, since a lookup stops at the first match.
const std::vector<BrowserKind>& builtIn() {
    static const std::vector<BrowserKind> rows = {
        row("com.google.Chrome", "Chrome", "Google/Chrome", Family::chromium, "Google Chrome"),
        row("com.google.Chrome.beta", "Chrome Beta", "Google/Chrome Beta", Family::chromium, "Google Chrome Beta"),
        row("com.google.Chrome.dev", "Chrome Dev", "Google/Chrome Dev", Family::chromium, "Google Chrome Dev"),
        row("com.google.Chrome.canary", "Chrome Canary", "Google/Chrome Canary", Family::chromium,
            "Google Chrome Canary"),
        row("com.brave.Browser", "Brave", "BraveSoftware/Brave-Browser", Family::chromium, "Brave"),
        row("com.brave.Browser.beta", "Brave Beta", "BraveSoftware/Brave-Browser-Beta", Family::chromium,
            "Brave Beta"),
        row("com.brave.Browser.nightly", "Brave Nightly", "BraveSoftware/Brave-Browser-Nightly", Family::chromium,
            "Brave Nightly"),
        row("com.microsoft.edgemac", "Edge", "Microsoft Edge", Family::chromium, "Microsoft Edge"),
        row("com.microsoft.edgemac.Beta", "Edge Beta", "Microsoft Edge Beta", Family::chromium,
            "Microsoft Edge Beta"),
        row("com.microsoft.edgemac.Dev", "Edge Dev", "Microsoft Edge Dev", Family::chromium, "Microsoft Edge Dev"),
        row("com.microsoft.edgemac.Canary", "Edge Canary", "Microsoft Edge Canary", Family::chromium,
            "Microsoft Edge Canary"),
        row("com.vivaldi.Vivaldi", "Vivaldi", "Vivaldi", Family::chromium, "Vivaldi"),
        row("com.vivaldi.Vivaldi.snapshot", "Vivaldi Snapshot", "Vivaldi Snapshot", Family::chromium,
            "Vivaldi Snapshot"),
        row("org.chromium.Chromium", "Chromium", "Chromium", Family::chromium, "Chromium"),
        row("company.thebrowser.dia", "Dia", "Dia", Family::chromium, "Dia"),
        row("ai.perplexity.comet", "Comet", "Comet", Family::chromium, "Comet"),
        row("net.imput.helium", "Helium", "net.imput.helium", Family::chromium, "Helium"),
        row("com.operasoftware.Opera", "Opera", "com.operasoftware.Opera", Family::chromium, "Opera"),
        row("com.operasoftware.OperaGX", "Opera GX", "com.operasoftware.OperaGX", Family::chromium, "Opera GX"),
        row("org.chromium.Thorium", "Thorium", "Thorium", Family::chromium, "Thorium"),
        row("ru.yandex.desktop.yandex-browser", "Yandex", "Yandex/YandexBrowser", Family::chromium,
            "Yandex Browser"),
        row("com.pushplaylabs.sidekick", "Sidekick", "Sidekick", Family::chromium, "Sidekick"),
        row("com.bookry.wavebox", "Wavebox", "WaveboxApp", Family::chromium, "Wavebox"),
        row("io.island.Island", "Island", "Island", Family::chromium, "Island"),
        row("company.thebrowser.Browser", "Arc", "Arc", Family::arc, std::nullopt),
        row("com.apple.Safari", "Safari", std::nullopt, Family::webkit, std::nullopt),
        row("com.apple.SafariTechnologyPreview", "Safari Technology Preview", std::nullopt, Family::webkit,
            std::nullopt),
        row("com.kagi.kagimacOS", "Orion", std::nullopt, Family::webkit, std::nullopt),
        row("com.officecommun.search", "Search", std::nullopt, Family::webkit, std::nullopt),
        row("org.mozilla.firefox", "Firefox", "Firefox", Family::firefox, "Mozilla Firefox"),
        row("org.mozilla.firefoxdeveloperedition", "Firefox Developer Edition", "Firefox", Family::firefox,
            "Firefox Developer Edition"),
        row("org.mozilla.nightly", "Firefox Nightly", "Firefox", Family::firefox, "Firefox Nightly"),
        row("app.zen-browser.zen", "Zen", "zen", Family::firefox, "Zen Browser"),
        row("org.mozilla.librewolf", "LibreWolf", "LibreWolf", Family::firefox, "LibreWolf"),
        row("org.mozilla.floorp", "Floorp", "Floorp", Family::firefox, "Floorp"),
        row("net.waterfox.waterfox", "Waterfox", "Waterfox", Family::firefox, "Waterfox"),
        row("net.mullvad.mullvadbrowser", "Mullvad Browser", "Mullvad Browser", Family::firefox, "Mullvad Browser"),
        row("org.torproject.torbrowser", "Tor Browser", "TorBrowser-Data/Browser", Family::firefox, "Tor Browser"),
    };
    return rows;
}

// Compares identifiers byte for byte, so case counts: "com.microsoft.edgemac.Beta" finds its row,
// "com.microsoft.edgemac.beta" gives null. The pointer leads into the static table, so callers may
// keep it but don't own it.
const BrowserKind* builtInRow(std::string_view bundleID) {
    const auto& rows = builtIn();
    auto found =
        std::find_if(rows.begin(), rows.end(), [&](const BrowserKind& kind) { return kind.bundleID == bundleID; });
    return found == rows.end() ? nullptr : &*found;
}

}  // namespace

BrowserRegistry& BrowserRegistry::shared() {
    static BrowserRegistry registry;
    return registry;
}

// Only the fixed rows, without registered replacements or additions; `all` gives the merged list.
std::span<const BrowserKind> BrowserRegistry::known() {
    return builtIn();
}

bool BrowserRegistry::isKnown(std::string_view bundleID) {
    return builtInRow(bundleID) != nullptr;
}

// Registering an identifier again replaces its kind but keeps its place: X, Y, then a changed X
// still lists X before Y, with X's new values.
void BrowserRegistry::registerKind(const BrowserKind& kind) {
    bool builtInIdentifier = isKnown(kind.bundleID);
    found.with([&](Found& state) {
        auto [entry, isNew] = state.kinds.insert_or_assign(kind.bundleID, kind);
        // A built-in identifier stays out of the order list because `all` already shows it at its
        // table position, with the registered values.
        if (isNew && !builtInIdentifier) state.order.push_back(kind.bundleID);
    });
}

std::optional<BrowserKind> BrowserRegistry::kind(std::string_view bundleID) const {
    // The explicit return type makes the lambda hand out a copy, so no reference into the
    // registry's state leaves `with`, where a later registration could overwrite it.
    auto registered = found.with([&](const Found& state) -> std::optional<BrowserKind> {
        if (auto entry = state.kinds.find(bundleID); entry != state.kinds.end()) return entry->second;
        return std::nullopt;
    });
    if (registered) return registered;
    if (const auto* builtInKind = builtInRow(bundleID)) return *builtInKind;
    return std::nullopt;
}

// Table rows come first in table order, each replaced by its registered kind if there is one, then
// the other registered kinds in order of first registration. Registering a changed Safari and a
// new browser N thus leaves the list one longer than the table, with Safari in its usual place and
// N at the end. The whole list is built inside one `with` call, from a single view of the state.
std::vector<BrowserKind> BrowserRegistry::all() const {
    return found.with([](const Found& state) {
        std::vector<BrowserKind> result;
        result.reserve(builtIn().size() + state.order.size());
        for (const auto& builtInKind : builtIn()) {
            auto entry = state.kinds.find(builtInKind.bundleID);
            result.push_back(entry != state.kinds.end() ? entry->second : builtInKind);
        }
        for (const auto& bundleID : state.order) {
            // The first loop has already listed the built-in identifiers, so taking one here would
            // show that browser twice.
            if (isKnown(bundleID)) continue;
            if (auto entry = state.kinds.find(bundleID); entry != state.kinds.end()) result.push_back(entry->second);
        }
        return result;
    });
}

}  // namespace norvale
