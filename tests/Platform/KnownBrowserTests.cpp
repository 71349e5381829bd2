#include "Platform/Sim/KnownBrowser.h"

#include "Tab/BrowserRegistry.h"

#include <gtest/gtest.h>

namespace norvale::sim {
namespace {

// The simulation keeps its own table of how browsers present themselves, so a slip in the program's
// catalogue shows here instead of being mirrored by the simulated browsers.
TEST(KnownBrowser, TheCatalogueNamesEveryBrowserAsTheSimulatedOneShowsItself) {
    for (const auto& kind : BrowserRegistry::known()) {
        auto simulated = KnownBrowser::find(kind.bundleID);
        ASSERT_TRUE(simulated.has_value()) << kind.bundleID;
        EXPECT_EQ(kind.name, simulated->name) << kind.bundleID;
        EXPECT_EQ(kind.titleName.value_or(kind.name), simulated->titleName) << kind.bundleID;
        EXPECT_EQ(kind.dataFolder, simulated->dataFolder) << kind.bundleID;
    }
}

TEST(KnownBrowser, ABrowserOfItsOwnTableCarriesItsTitleNameAndDataFolder) {
    auto chrome = KnownBrowser::find("com.google.Chrome");
    ASSERT_TRUE(chrome.has_value());
    EXPECT_EQ(chrome->name, "Chrome");
    EXPECT_EQ(chrome->titleName, "Google Chrome");
    EXPECT_EQ(chrome->dataFolder, "Google/Chrome");

    // Arc's titles carry no app name; the table falls back to the name, as the scene expects.
    auto arc = KnownBrowser::find("company.thebrowser.Browser");
    ASSERT_TRUE(arc.has_value());
    EXPECT_EQ(arc->titleName, "Arc");
    EXPECT_FALSE(KnownBrowser::find("com.example.Unknown").has_value());
}

}  // namespace
}  // namespace norvale::sim
