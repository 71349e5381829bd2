/*
 * Checks the profile files the simulated Firefox leaves on disk: the session JSON, its mozLz4
 * container, profiles.ini and the folder names. Windows built by a helper go through sessionJson()
 * and mozLz4(), and a separate decoder here unpacks the result, so the writer is not checked
 * against itself. The last test takes the same path through real files and also covers the backup
 * kept from the write before.
 */
#include "Platform/Sim/FirefoxProfileFiles.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"
#include <lz4.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace norvale::sim {
namespace {

using Files = FirefoxProfileFiles;

// Reads the container the way any mozLz4 reader does, with liblz4's bounds-checked decoder.
std::optional<std::string> decodeMozLz4(const std::vector<std::uint8_t>& file) {
    // The 12 bytes are the 8 of the magic, its closing zero included, and 4 for the size. The
    // length is tested first so that memcmp stays inside the file.
    if (file.size() < 12 || std::memcmp(file.data(), "mozLz40\0", 8) != 0) return std::nullopt;
    std::uint32_t size = 0;
    // The size is stored low byte first: 00 14 00 00 gives 0x14 << 8 = 5120.
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(file[8 + i]) << (8 * i);
    std::string out(size, '\0');
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(file.data() + 12), out.data(),
                                            static_cast<int>(file.size() - 12), static_cast<int>(size));
    // The decoder returns a negative number for malformed data and a smaller count for a short
    // block, so one comparison refuses both.
    if (decoded != static_cast<int>(size)) return std::nullopt;
    return out;
}

// Builds a window from the page history of each tab; selected counts tabs from one.
Files::Window window(std::vector<std::vector<Files::Entry>> tabs, int selected, int zIndex = 1) {
    Files::Window result;
    for (auto& entries : tabs) {
        Files::Tab tab;
        // Counts from one as well, so the number of entries makes the last page the current one.
        tab.index = static_cast<int>(entries.size());
        tab.entries = std::move(entries);
        result.tabs.push_back(std::move(tab));
    }
    result.selected = selected;
    result.zIndex = zIndex;
    result.frame = Rect{{40, 25}, {1200, 800}};
    return result;
}

TEST(FirefoxProfileFiles, SessionDecodesWithLz4IntoTheBrowsersJson) {
    auto first = window({{{"https://example.org/", "Example"}}, {{"https://a.test/", "A"}, {"https://b.test/", "B"}}}, 2, 1);
    first.tabs[1].index = 1;  // went back a page
    auto second = window({{{"https://docs.test/", "Docs \"quoted\" — ü"}}}, 1, 2);
    const auto json = Files::sessionJson({first, second}, 1.7e12, 1.7e12 + 5000);

    const auto decoded = decodeMozLz4(Files::mozLz4(json.dump()));
    ASSERT_TRUE(decoded);
    const auto session = nlohmann::json::parse(*decoded);
    EXPECT_EQ(session, json);

    EXPECT_EQ(session["version"], nlohmann::json({"sessionrestore", 1}));
    ASSERT_EQ(session["windows"].size(), 2u);
    // The window with the higher zIndex is the selected one, given by its place in the list
    // counted from one.
    EXPECT_EQ(session["selectedWindow"], 2);
    EXPECT_TRUE(session["_closedWindows"].is_array());
    EXPECT_EQ(session["session"]["lastUpdate"], 1700000005000);

    const auto& w = session["windows"][0];
    EXPECT_EQ(w["selected"], 2);
    // The title comes from the selected tab's current page. Tab 2 went back to its first entry, so
    // it is "A" and not "B", though both entries stay in the file.
    EXPECT_EQ(w["title"], "A");
    EXPECT_EQ(w["width"], 1200);
    EXPECT_EQ(w["screenX"], 40);
    const auto& tab = w["tabs"][1];
    EXPECT_EQ(tab["index"], 1);
    EXPECT_EQ(tab["hidden"], false);
    ASSERT_EQ(tab["entries"].size(), 2u);
    EXPECT_EQ(tab["entries"][1]["url"], "https://b.test/");
    EXPECT_EQ(tab["entries"][1]["title"], "B");
    EXPECT_EQ(session["windows"][1]["tabs"][0]["entries"][0]["title"], "Docs \"quoted\" — ü");
}

TEST(FirefoxProfileFiles, PrivateWindowsNeverReachTheFile) {
    auto open = window({{{"https://open.test/", "Open"}}}, 1, 1);
    auto hidden = window({{{"https://secret.test/", "Secret"}}}, 1, 2);
    // The private window has the higher zIndex and comes first, so it would be the selected one if
    // it were not left out before the windows are numbered.
    hidden.isPrivate = true;
    const auto json = Files::sessionJson({hidden, open}, 0, 0);
    ASSERT_EQ(json["windows"].size(), 1u);
    EXPECT_EQ(json["windows"][0]["title"], "Open");
    EXPECT_EQ(json["selectedWindow"], 1);
    EXPECT_EQ(json.dump().find("secret"), std::string::npos);
}

TEST(FirefoxProfileFiles, ContainerHeaderCarriesTheDecodedSize) {
    const std::string data(5120, 'x');
    const auto file = Files::mozLz4(data);
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(std::memcmp(file.data(), "mozLz40\0", 8), 0);
    EXPECT_EQ(file[8], 0x00);
    // 5120 is 0x1400, so the second byte holds 0x14 and the others are zero.
    EXPECT_EQ(file[9], 0x14);
    EXPECT_EQ(file[10], 0);
    EXPECT_EQ(file[11], 0);
    // A run of one letter packs well, so a file no smaller than its data would mean the block was
    // stored unpacked.
    EXPECT_LT(file.size(), data.size());
    EXPECT_EQ(decodeMozLz4(file), data);
}

TEST(FirefoxProfileFiles, ProfilesIniHasTheSectionsTheBrowserWrites) {
    const std::vector<Files::Profile> profiles = {
        {"default-release", "Profiles/" + Files::profileFolderName("default-release"), true},
        {"work", "Profiles/" + Files::profileFolderName("work"), false},
    };
    const auto text = Files::profilesIni(profiles, "0123456789ABCDEF");
    // The text is compared whole, so the order of sections and the blank line after each one
    // count. The default profile's path stands in both the install section and its own, and only
    // that profile has a Default=1 line.
    const std::string expected = "[Install0123456789ABCDEF]\nDefault=" + profiles[0].path + "\nLocked=1\n\n"
                                 "[Profile0]\nName=default-release\nIsRelative=1\nPath=" + profiles[0].path +
                                 "\nDefault=1\n\n"
                                 "[Profile1]\nName=work\nIsRelative=1\nPath=" + profiles[1].path + "\n\n"
                                 "[General]\nStartWithLastProfile=1\nVersion=2\n\n";
    EXPECT_EQ(text, expected);
}

TEST(FirefoxProfileFiles, ProfileFoldersAreStableAndShapedLikeTheBrowsers) {
    const auto name = Files::profileFolderName("work");
    // The folder name depends on the profile name alone, so a later run finds the same folder
    // again.
    EXPECT_EQ(name, Files::profileFolderName("work"));
    // Eight characters of lower-case letters or digits, then ".work" with five, make 13.
    ASSERT_EQ(name.size(), 13u);
    EXPECT_EQ(name.substr(8), ".work");
    for (char c : name.substr(0, 8)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    EXPECT_EQ(Files::installHash("/Applications/Firefox.app").size(), 16u);
}

TEST(FirefoxProfileFiles, WritingReplacesTheSessionAndKeepsTheLastAsBackup) {
    const auto folder = ownTemporary("firefox-profile-files") / "p";
    // Clears what an earlier run left, so the files found below come from this one.
    std::filesystem::remove_all(folder.parent_path());
    ASSERT_TRUE(Files::writeProfiles(folder.parent_path(), {{"p", "p", true}}, "AB"));
    ASSERT_TRUE(Files::writeSession(folder, nlohmann::json{{"n", 1}}));
    ASSERT_TRUE(Files::writeSession(folder, nlohmann::json{{"n", 2}}));

    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    // The second write puts n = 2 in the session file and leaves n = 1 as the backup.
    EXPECT_EQ(decodeMozLz4(read(folder / "sessionstore-backups/recovery.jsonlz4")), R"({"n":2})");
    EXPECT_EQ(decodeMozLz4(read(folder / "sessionstore-backups/recovery.baklz4")), R"({"n":1})");
    EXPECT_TRUE(std::filesystem::exists(folder.parent_path() / "profiles.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder / "sessionstore-backups/recovery.jsonlz4.tmp"));
}

}  // namespace
}  // namespace norvale::sim
