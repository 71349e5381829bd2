// The Chromium source's reading of "Local State" and of each profile's search template, from files in
// the simulated home's Application Support folder, the real ones Debian's chromium wrote among them.

#include "ChromiumTestSupport.h"

#include "Foundation/Files.h"

#include <fstream>

namespace norvale {
namespace {

using testing_chromium::ChromiumScene;
using testing_chromium::catalogued;
using nlohmann::json;

// Two readings from disk are checked here: "Local State", which yields the profiles, the last
// active directories and the names a title may show, and a profile's Preferences, which yield a
// search template. Parsing tests hand JSON text straight to the static `parseLocalState`. Caching
// tests put files in the simulated home, ask `source`, then change or remove a file and move the
// simulated clock in `loop` to see when the old answer gives way. The order of those steps
// matters, because the first question starts the period being measured.
class ChromiumProfiles : public ChromiumScene {
protected:
    // The folder has to exist first, since an ofstream doesn't create directories. The temporary
    // stream closes at the end of its statement, so the text is on disk, in place of any earlier
    // file, before `source` is asked again.
    void writeLocalState(const std::string& text) {
        std::filesystem::create_directories(dataFolder(chrome));
        std::ofstream(dataFolder(chrome) / "Local State") << text;
    }

    // Must stay declared before `source`, which is built from it: members are initialised in order
    // of declaration.
    BrowserKind chrome = catalogued("com.google.Chrome");
    ChromiumSource source{chrome};
};

TEST_F(ChromiumProfiles, ReadsTheProfilesChromiumWrote) {
    installRealProfiles(chrome);
    EXPECT_EQ(source.dataRoot(), (home / "Library/Application Support/Google/Chrome").string());
    EXPECT_TRUE(source.canReadProfiles());
    // Chromium keeps colours as signed 32-bit values; the stroke colour comes first.
    const std::uint32_t stroke = static_cast<std::uint32_t>(-16166200);
    // The cast wraps modulo 2^32, so -16166200 becomes 4294967296 - 16166200 = 4278801096, or
    // 0xFF0952C8. The comparison covers the order of the profiles as well as their fields.
    EXPECT_EQ(source.profiles(), (std::vector<Profile>{
                                     {"com.google.Chrome", "Default", "Your Chromium", stroke},
                                     {"com.google.Chrome", "Profile 1", "Büro – Zürich", stroke},
                                 }));
}

// Numbers in directory names compare by value: "Profile 2" precedes "Profile 10", though plain
// string order would put "Profile 10" first. The empty entry is not what drops "System Profile",
// since an empty entry for "Default" does give a profile.
TEST(ChromiumLocalState, ProfilesComeInFinderOrderWithoutGuestAndSystem) {
    auto state = ChromiumSource::parseLocalState(R"({"profile": {"info_cache": {
        "Profile 10": {"name": "Ten"}, "Guest Profile": {"name": "Guest"}, "Default": {"name": "Me"},
        "System Profile": {}, "Profile 2": {"name": "Two"}}}})",
                                                 "com.example");
    ASSERT_TRUE(state);
    std::vector<std::string> directories;
    for (const auto& profile : state->profiles) directories.push_back(profile.directory);
    EXPECT_EQ(directories, (std::vector<std::string>{"Default", "Profile 2", "Profile 10"}));
}

// A name that isn't a string gives way to the directory's name. The stroke colour wins when
// present; a highlight colour of the wrong type is passed over for the fill colour, hence 7, and
// 1.5 is no colour because it isn't an integer. -16777216 wraps to 0xFF000000. Empty and null
// account names add no title name.
TEST(ChromiumLocalState, ReadsNamesColoursAndTitleNamesOfEachEntry) {
    struct Case {
        const char* entry;
        std::string name;
        std::optional<std::uint32_t> color;
        std::vector<std::string> titleNames;
    };
    const Case cases[] = {
        {R"({})", "Default", std::nullopt, {"Default"}},
        {R"({"name": "Work", "default_avatar_stroke_color": -16777216, "profile_highlight_color": 5})", "Work",
         0xFF000000u, {"Work"}},
        {R"({"name": "Work", "profile_highlight_color": "red", "default_avatar_fill_color": 7})", "Work", 7u, {"Work"}},
        {R"({"name": "Work", "default_avatar_stroke_color": 1.5})", "Work", std::nullopt, {"Work"}},
        {R"({"name": 12, "gaia_given_name": "Ada", "gaia_name": "Ada Lovelace"})", "Default", std::nullopt,
         {"Default", "Ada", "Ada Lovelace"}},
        {R"({"name": "Work", "gaia_given_name": "", "gaia_name": null})", "Work", std::nullopt, {"Work"}},
    };
    for (const auto& c : cases) {
        // The entry is spliced in as the value of "Default"; the three closing braces end the
        // profile table, "profile" and the root object.
        auto state = ChromiumSource::parseLocalState(
            std::string(R"({"profile": {"info_cache": {"Default": )") + c.entry + "}}}", "com.example");
        ASSERT_TRUE(state) << c.entry;
        ASSERT_EQ(state->profiles.size(), 1u) << c.entry;
        EXPECT_EQ(state->profiles[0].name, c.name) << c.entry;
        EXPECT_EQ(state->profiles[0].color, c.color) << c.entry;
        EXPECT_EQ(state->titleNames, (decltype(state->titleNames){{"Default", c.titleNames}})) << c.entry;
    }
}

// Only the root and "profile" must be objects for the text to count as readable. Below that, a
// missing or mistyped part just reads as empty: an array for "info_cache" still leaves the last
// active list usable, while a single 3 among the last active directories discards the whole list,
// "Default" included.
TEST(ChromiumLocalState, FilesOfAnotherShapeAreNotWhatWasExpected) {
    struct Case {
        const char* text;
        bool readable;
        std::vector<std::string> lastActive;
    };
    const Case cases[] = {
        {"not json", false, {}},
        {"[1, 2]", false, {}},
        {R"({"profile": []})", false, {}},
        {R"({"profile": {}})", true, {}},
        {R"({"profile": {"info_cache": [], "last_active_profiles": ["Default", "Profile 1"]}})", true, {"Default", "Profile 1"}},
        {R"({"profile": {"last_active_profiles": ["Default", 3]}})", true, {}},
    };
    for (const auto& c : cases) {
        auto state = ChromiumSource::parseLocalState(c.text, "com.example");
        EXPECT_EQ(state.has_value(), c.readable) << c.text;
        // A failed reading holds an error and no state, so the row ends here, before the checks
        // that dereference it.
        if (!state) {
            EXPECT_EQ(state.error(), "Local State isn't the JSON expected");
            continue;
        }
        EXPECT_TRUE(state->profiles.empty()) << c.text;
        EXPECT_EQ(state->lastActive, c.lastActive) << c.text;
    }
}

// One bad member empties the whole table: the valid "Default" entry beside it is lost too, along
// with its title names and index. The last active list is read separately and survives.
TEST(ChromiumLocalState, AProfileTableWithAMemberThatIsNotAnObjectHoldsNoProfiles) {
    for (const char* member : {"3", R"("Profile 1")", "null", "[]", "true"}) {
        auto state = ChromiumSource::parseLocalState(
            std::string(R"({"profile": {"info_cache": {"Default": {"name": "Me"}, "Profile 1": )") + member +
                R"(}, "last_active_profiles": ["Default"]}})",
            "com.example");
        ASSERT_TRUE(state) << member;
        EXPECT_TRUE(state->profiles.empty()) << member;
        EXPECT_TRUE(state->titleNames.empty()) << member;
        EXPECT_TRUE(state->titleIndex.empty()) << member;
        EXPECT_EQ(state->lastActive, std::vector<std::string>{"Default"}) << member;
    }
}

// Four title names make three index keys, because "Ann" is both the profile's name and the given
// name and keeps an entry for each. The last number in an entry is the name's position counted
// across all directories, so "Profile 1" continues at 3. The number before it is the length in
// characters: "Café" counts 4, though it takes 5 bytes in UTF-8.
TEST(ChromiumLocalState, EachReadingIndexesEveryTitleNameUnderItsFirstDirectory) {
    auto state = ChromiumSource::parseLocalState(R"({"profile": {"info_cache": {
        "Default": {"name": "Ann", "gaia_given_name": "Ann", "gaia_name": "Ann Lee"},
        "Profile 1": {"name": "Caf\u00e9"}
    }}})",
                                                 "com.example");
    ASSERT_TRUE(state);
    ASSERT_EQ(state->titleIndex.size(), 3u);
    using Entry = ChromiumSource::LocalState::TitleName;
    EXPECT_EQ(state->titleIndex.at("Ann"), (std::vector<Entry>{{"Ann", "Default", 3, 0}, {"Ann", "Default", 3, 1}}));
    EXPECT_EQ(state->titleIndex.at("Ann Lee"), (std::vector<Entry>{{"Ann Lee", "Default", 7, 2}}));
    EXPECT_EQ(state->titleIndex.at("Caf\u00e9"), (std::vector<Entry>{{"Caf\u00e9", "Profile 1", 4, 3}}));
}

// The first question finds no file and starts the thirty seconds. At 29 the failure still answers
// for both methods although good files are now in place; `forgetLocalState` makes the next call
// read them without waiting.
TEST_F(ChromiumProfiles, AFailedReadingCountsForThirtySecondsUnlessForgotten) {
    EXPECT_FALSE(source.canReadProfiles());  // no file yet
    installRealProfiles(chrome);
    loop.advance(29);
    EXPECT_FALSE(source.canReadProfiles());
    EXPECT_TRUE(source.profiles().empty());
    source.forgetLocalState();
    EXPECT_TRUE(source.canReadProfiles());
    EXPECT_EQ(source.profiles().size(), 2u);
}

// On the simulated clock, the good reading is at 0, the failed one at 30, and at 31 `profiles`
// still gives the two old profiles. At 61 the failure has lapsed, the file is read again, and this
// second failure leaves no profiles. A good state thus outlives one bad reading, not two.
TEST_F(ChromiumProfiles, AGoodStateOutlivesAFileThatTurnsBad) {
    installRealProfiles(chrome);
    ASSERT_EQ(source.profiles().size(), 2u);
    writeLocalState("{");
    loop.advance(30);
    // The reading that fails gives nothing; the state read before stays in use until the next reading.
    EXPECT_FALSE(source.canReadProfiles());
    loop.advance(1);
    EXPECT_EQ(source.profiles().size(), 2u);
    loop.advance(30);
    EXPECT_TRUE(source.profiles().empty());
}

TEST_F(ChromiumProfiles, ABrowserWithoutADataFolderSaysSo) {
    BrowserKind noFolder = chrome;
    // Changes a copy, so that `chrome` keeps the folder the fixture's helpers dereference.
    noFolder.dataFolder.reset();
    ChromiumSource folderless(noFolder);
    EXPECT_EQ(folderless.dataRoot(), std::nullopt);
    EXPECT_FALSE(folderless.canReadProfiles());
    EXPECT_TRUE(folderless.profiles().empty());
}

TEST_F(ChromiumProfiles, SearchTemplatesComeFromPreferencesOncePerMinute) {
    installRealProfiles(chrome);
    // "Profile 2" isn't among the profiles in the installed Local State, so the template is found
    // through the directory in the `Profile` passed in, not through that list.
    install(chrome, "chromium/hand-made/Preferences", "Profile 2/Preferences");
    const Profile work{"com.google.Chrome", "Profile 2", "Work", std::nullopt};
    const std::string expected = "https://search.example.com/find?q={searchTerms}&in={inputEncoding}";

    EXPECT_EQ(source.searchTemplate(work), expected);
    // Chromium writes no template of its own until the user picks a search engine.
    EXPECT_EQ(source.searchTemplate(Profile{"com.google.Chrome", "Default", "Your Chromium", std::nullopt}), std::nullopt);
    EXPECT_EQ(source.searchTemplate(std::nullopt), std::nullopt);
    EXPECT_EQ(source.searchTemplate(Profile{"com.google.Chrome", "", "Work", std::nullopt}), std::nullopt);

    // With the file gone, an answer can only come from memory. It holds at 59 seconds and is gone
    // at exactly 60, so the minute's end is already outside the period.
    std::filesystem::remove(dataFolder(chrome) / "Profile 2/Preferences");
    loop.advance(59);
    EXPECT_EQ(source.searchTemplate(work), expected);
    loop.advance(1);
    EXPECT_EQ(source.searchTemplate(work), std::nullopt);
}

// A url counts only if it is a string containing the literal "{searchTerms}"; without that there
// is nowhere to put the query. Every other shape gives no template instead of an error.
TEST_F(ChromiumProfiles, TemplatesAreTakenOnlyWithTheirSearchTerms) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"no file", std::nullopt, std::nullopt},
        {"not JSON", "{\"default_search_provider_data\":", std::nullopt},
        {"an array", "[]", std::nullopt},
        {"no provider", R"({"profile": {}})", std::nullopt},
        {"template data of another type", R"({"default_search_provider_data": {"template_url_data": "x"}})", std::nullopt},
        {"url of another type", R"({"default_search_provider_data": {"template_url_data": {"url": 3}}})", std::nullopt},
        {"no terms", R"({"default_search_provider_data": {"template_url_data": {"url": "https://e.com/?q="}}})", std::nullopt},
        {"terms", R"({"default_search_provider_data": {"template_url_data": {"url": "https://e.com/?q={searchTerms}"}}})",
         "https://e.com/?q={searchTerms}"},
    };
    for (const auto& c : cases) {
        auto path = home / "Preferences";
        // Clears the previous row's file, so that a row without text really meets a missing one.
        // Removing a file that doesn't exist is not an error here.
        std::filesystem::remove(path);
        if (c.text) std::ofstream(path) << *c.text;
        EXPECT_EQ(ChromiumSource::templateInPreferences(path.string()), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace norvale
