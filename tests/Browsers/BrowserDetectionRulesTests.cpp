/*
 * Checks the rules that decide which apps count as browsers and which data folder a browser's name
 * points to, and that settling a browser notifies observers. The path and URL-type rules are plain
 * tables over static functions. The folder rule looks at the disk, so its fixture builds a
 * temporary home and redirects the files helper to it. The last test needs a live registry and
 * detection, since it watches the dictionaries change.
 */
#include "Browsers/BrowserDetection.h"

#include "Foundation/Files.h"
#include "Runtime/Observed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace norvale {
namespace {

struct PathCase {
    const char* path;
    bool taken;
};

class BrowserPath : public testing::TestWithParam<PathCase> {};

TEST_P(BrowserPath, SkipsCachesPackagesUpdatersAndHelperApps) {
    EXPECT_EQ(BrowserDetection::isBrowserPath(GetParam().path), GetParam().taken) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserPath,
    testing::Values(PathCase{"/Applications/Safari.app", true},
                    PathCase{"/Applications/Safari.app/", true},
                    PathCase{"/Users/ann/Applications/Some Browser.app", true},
                    PathCase{"/Users/ann/dev/node_modules/electron/dist/Electron.app", false},
                    PathCase{"/Users/ann/.cache/puppeteer/chrome/Google Chrome for Testing.app", false},
                    PathCase{"/Users/ann/Library/Caches/Browser.app", false},
                    PathCase{"/Users/ann/Library/caches/Browser.app", true},
                    PathCase{"/Library/Google/GoogleSoftwareUpdate/Updater/Browser.app", false},
                    PathCase{"/Applications/Browser Updater/Browser.app", false},
                    PathCase{"/Applications/BrowserUpdater.app", true},
                    PathCase{"/Applications/Google Chrome.app/Contents/Frameworks/Helper.app", false},
                    PathCase{"/Applications/NoBundle", false}));

// Path and identifier are fixed, so the answer can depend on nothing but the URL types.
BundleInfo bundleWith(std::vector<URLType> types) {
    BundleInfo bundle;
    bundle.path = "/Applications/Example.app";
    bundle.identifier = "com.example.Browser";
    bundle.urlTypes = std::move(types);
    return bundle;
}

struct WebCase {
    const char* what;
    std::vector<URLType> types;
    bool claims;
};

class ClaimsWeb : public testing::TestWithParam<WebCase> {};

TEST_P(ClaimsWeb, NeedsOneUrlTypeOfOnlyWebSchemes) {
    EXPECT_EQ(BrowserDetection::claimsWeb(bundleWith(GetParam().types)), GetParam().claims) << GetParam().what;
}

// One type qualifies when it has at least one scheme and all of them are http or https in any
// letter case. In the second-type row the first type fails because of ftp, and the https type
// alone carries the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimsWeb,
    testing::Values(WebCase{"http and https", {{"Web", {"http", "https"}}}, true},
                    WebCase{"upper-case schemes", {{"Web", {"HTTP", "https"}}}, true},
                    WebCase{"https alone", {{"Web", {"https"}}}, true},
                    WebCase{"web and file transfer", {{"Web", {"http", "ftp"}}}, false},
                    WebCase{"a second type with https alone", {{"Web", {"http", "ftp"}}, {"Secure", {"https"}}}, true},
                    WebCase{"a type without schemes", {{"Empty", {}}}, false},
                    WebCase{"no url types", {}, false},
                    WebCase{"mail only", {{"Mail", {"mailto"}}}, false}));

// The process id and test name in the folder name keep tests that run side by side out of each
// other's files.
class GuessedFolder : public testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::temp_directory_path() /
               ("norvale-guessed-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(home / "Library/Application Support/Some Browser");
        std::ofstream(home / "Library/Application Support/Some Browser/Local State") << "{}";
        // Bait for the names "" and ".", which would lead straight to this file, so only a check
        // of the name itself can refuse them. The Local State directory made next does the same
        // for ".." if directories were accepted.
        std::ofstream(home / "Library/Application Support/Local State") << "{}";
        std::filesystem::create_directories(home / "Library/Local State");
        files::setHome(home.string());
    }
    void TearDown() override {
        // The home override outlives the fixture unless it is cleared, and would then point to a
        // deleted folder.
        files::setHome(std::nullopt);
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
};

TEST_F(GuessedFolder, NamesAFolderHoldingALocalStateFile) {
    EXPECT_EQ(BrowserDetection::guessedFolder("Some Browser"), "Some Browser");
    EXPECT_EQ(BrowserDetection::guessedFolder("Other Browser"), std::nullopt);
}

TEST_F(GuessedFolder, TakesOnlyASinglePathComponent) {
    using namespace std::string_literals;
    // Several of these names resolve to the real folder with its Local State file, so finding the
    // file must not be enough. The s suffix keeps the embedded null character; a plain literal
    // would end at "Some".
    for (const std::string& name : {""s, "."s, ".."s, "../Application Support/Some Browser"s, "Some Browser/"s,
                                    "/Library/Application Support/Some Browser"s, "Some\0Browser"s}) {
        EXPECT_EQ(BrowserDetection::guessedFolder(name), std::nullopt) << name;
    }
}

// The tracking is set up anew before each settle, so each of the two identical calls can add one
// to changes. The registry stays at 38 rows because Chrome already has one.
TEST(BrowserDetectionSettle, EverySettleTellsTheDictionaryObserversEvenWithAnEqualEntry) {
    BrowserRegistry registry;
    BrowserDetection detection(registry);
    int changes = 0;
    Tracking watching;
    auto observe = [&] {
        watching = track([&] { (void)detection.dictionaries(); }, [&] { ++changes; });
    };
    observe();
    detection.settle("com.google.Chrome", "Google Chrome", std::nullopt);
    observe();
    detection.settle("com.google.Chrome", "Google Chrome", std::nullopt);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(registry.all().size(), 38u);
}

}  // namespace
}  // namespace norvale
