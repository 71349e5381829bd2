/*
 * Looks a browser up by its bundle identifier in a fixed table and copies the matching row into a
 * KnownBrowser that owns its strings. The table holds bare pointers to literals, with nullptr
 * marking a field a browser lacks, and find turns that mark into a fallback name or an empty
 * optional, so callers never meet a null pointer. Nothing in the table changes at run time, and no
 * set-up has to come before a lookup.
 */
#include "Platform/Sim/KnownBrowser.h"

#include <algorithm>
#include <array>

namespace norvale::sim {

namespace {

// Plain pointers, not std::string, so that the whole table can be a compile-time constant; the
// literals they point to last as long as the program.
struct Row {
    const char* bundleIdentifier;
    const char* name;
    const char* titleName;   // nullptr: the titles end with the name
    const char* dataFolder;  // nullptr: none under Application Support
};

// The row count is deduced, so a browser is added by adding a line. An identifier should stand
// here once, since the search stops at the first match. Data folders may repeat: the three Firefox
// editions share "Firefox", so a folder does not tell which browser it belongs to.
constexpr auto rows = std::to_array<Row>({
    {"com.google.Chrome", "Chrome", "Google Chrome", "Google/Chrome"},
    {"com.google.Chrome.beta", "Chrome Beta", "Google Chrome Beta", "Google/Chrome Beta"},
    {"com.google.Chrome.dev", "Chrome Dev", "Google Chrome Dev", "Google/Chrome Dev"},
    {"com.google.Chrome.canary", "Chrome Canary", "Google Chrome Canary", "Google/Chrome Canary"},
    {"com.brave.Browser", "Brave", "Brave", "BraveSoftware/Brave-Browser"},
    {"com.brave.Browser.beta", "Brave Beta", "Brave Beta", "BraveSoftware/Brave-Browser-Beta"},
    {"com.brave.Browser.nightly", "Brave Nightly", "Brave Nightly", "BraveSoftware/Brave-Browser-Nightly"},
    {"com.microsoft.edgemac", "Edge", "Microsoft Edge", "Microsoft Edge"},
    {"com.microsoft.edgemac.Beta", "Edge Beta", "Microsoft Edge Beta", "Microsoft Edge Beta"},
    {"com.microsoft.edgemac.Dev", "Edge Dev", "Microsoft Edge Dev", "Microsoft Edge Dev"},
    {"com.microsoft.edgemac.Canary", "Edge Canary", "Microsoft Edge Canary", "Microsoft Edge Canary"},
    {"com.vivaldi.Vivaldi", "Vivaldi", "Vivaldi", "Vivaldi"},
    {"com.vivaldi.Vivaldi.snapshot", "Vivaldi Snapshot", "Vivaldi Snapshot", "Vivaldi Snapshot"},
    {"org.chromium.Chromium", "Chromium", "Chromium", "Chromium"},
    {"company.thebrowser.dia", "Dia", "Dia", "Dia"},
    {"ai.perplexity.comet", "Comet", "Comet", "Comet"},
    {"net.imput.helium", "Helium", "Helium", "net.imput.helium"},
    {"com.operasoftware.Opera", "Opera", "Opera", "com.operasoftware.Opera"},
    {"com.operasoftware.OperaGX", "Opera GX", "Opera GX", "com.operasoftware.OperaGX"},
    {"org.chromium.Thorium", "Thorium", "Thorium", "Thorium"},
    {"ru.yandex.desktop.yandex-browser", "Yandex", "Yandex Browser", "Yandex/YandexBrowser"},
    {"com.pushplaylabs.sidekick", "Sidekick", "Sidekick", "Sidekick"},
    {"com.bookry.wavebox", "Wavebox", "Wavebox", "WaveboxApp"},
    {"io.island.Island", "Island", "Island", "Island"},
    {"company.thebrowser.Browser", "Arc", nullptr, "Arc"},
    {"com.apple.Safari", "Safari", nullptr, nullptr},
    {"com.apple.SafariTechnologyPreview", "Safari Technology Preview", nullptr, nullptr},
    {"com.kagi.kagimacOS", "Orion", nullptr, nullptr},
    {"com.officecommun.search", "Search", nullptr, nullptr},
    {"org.mozilla.firefox", "Firefox", "Mozilla Firefox", "Firefox"},
    {"org.mozilla.firefoxdeveloperedition", "Firefox Developer Edition", "Firefox Developer Edition", "Firefox"},
    {"org.mozilla.nightly", "Firefox Nightly", "Firefox Nightly", "Firefox"},
    {"app.zen-browser.zen", "Zen", "Zen Browser", "zen"},
    {"org.mozilla.librewolf", "LibreWolf", "LibreWolf", "LibreWolf"},
    {"org.mozilla.floorp", "Floorp", "Floorp", "Floorp"},
    {"net.waterfox.waterfox", "Waterfox", "Waterfox", "Waterfox"},
    {"net.mullvad.mullvadbrowser", "Mullvad Browser", "Mullvad Browser", "Mullvad Browser"},
    {"org.torproject.torbrowser", "Tor Browser", "Tor Browser", "TorBrowser-Data/Browser"},
});

}  // namespace

std::optional<KnownBrowser> KnownBrowser::find(std::string_view bundleIdentifier) {
    // The string_view makes this a comparison of characters, not of pointers. It is whole and
    // case-sensitive: "com.google.Chrome" does not stop at the beta's row, and
    // "com.microsoft.edgemac.beta" finds nothing because the row spells it "Beta".
    auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.bundleIdentifier == bundleIdentifier; });
    if (found == rows.end()) return std::nullopt;
    // Arc has no title name of its own and gets "Arc" for both fields, while Chrome gets "Chrome"
    // and "Google Chrome".
    KnownBrowser browser{found->name, found->titleName ? found->titleName : found->name, std::nullopt};
    // Assigned only when present, because a std::string must not be built from a null pointer; for
    // Safari the optional stays empty.
    if (found->dataFolder) browser.dataFolder = found->dataFolder;
    return browser;
}

}  // namespace norvale::sim
