/*
 * Checks the folder listings of the simulated file manager, which come from two sources. Folders
 * such as /Applications are made up from the paths of the bundles installed on the simulated
 * desktop, while the home folder is read from the real disk. A path that is missing, or isn't a
 * folder, gives no listing at all.
 */
#include "Platform/Sim/SimFileManager.h"

#include "DesktopFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace norvale::sim {
namespace {

class SimFileManagerTest : public DesktopFixture {
protected:
    // Sorts by path so that the tests don't depend on the order the file manager returns.
    std::vector<FileManager::Entry> listing(std::string_view folder) {
        auto entries = mac.services().fileManager().contentsOfDirectory(folder);
        EXPECT_TRUE(entries.has_value()) << folder;
        // An ASSERT can't be used in a function that returns a value, so the failure is recorded
        // above and this guard keeps the empty result from being dereferenced.
        if (!entries) return {};
        std::sort(entries->begin(), entries->end(),
                  [](const FileManager::Entry& a, const FileManager::Entry& b) { return a.path < b.path; });
        return *entries;
    }
    void installBundle(std::string path) {
        SimDesktop::Bundle bundle;
        bundle.path = std::move(path);
        desktop().addBundle(std::move(bundle));
    }
};

TEST_F(SimFileManagerTest, InstalledBundlesAreFoldersOfTheSystemsApplicationFolder) {
    installBundle("/Applications/Mixer.app");
    // Nothing installs the Games folder itself: it appears in the listing because a bundle's path
    // runs through it. The bundle whose name starts with a dot is left out.
    installBundle("/Applications/Games/Chess.app");
    installBundle("/Applications/.Hidden.app");
    EXPECT_EQ(listing("/Applications"), (std::vector<FileManager::Entry>{
                                            {"/Applications/Games", true},
                                            {"/Applications/Mixer.app", true},
                                            {"/Applications/Norvale.app", true},  // the program's own bundle
                                        }));
    // A trailing slash on the folder must not lead to a doubled slash in the paths returned.
    EXPECT_EQ(listing("/Applications/Games/"), (std::vector<FileManager::Entry>{{"/Applications/Games/Chess.app", true}}));
}

TEST_F(SimFileManagerTest, TheHomeFolderIsItsOwnRealFolder) {
    const auto apps = home / "Applications";
    // A real folder on disk, so its entry is marked true, while the text file's is marked false.
    std::filesystem::create_directories(apps / "Mine.app");
    std::ofstream(apps / "Notes.txt") << "a file";
    EXPECT_EQ(listing(apps.string()), (std::vector<FileManager::Entry>{{(apps / "Mine.app").string(), true},
                                                                        {(apps / "Notes.txt").string(), false}}));
}

TEST_F(SimFileManagerTest, AFolderThatIsMissingOrAFileCannotBeListed) {
    installBundle("/Applications/Mixer.app");
    EXPECT_FALSE(mac.services().fileManager().contentsOfDirectory("/Missing").has_value());
    // The bundle itself is listed, but a folder inside it is not there to be read.
    EXPECT_FALSE(mac.services().fileManager().contentsOfDirectory("/Applications/Mixer.app/Contents").has_value());
    std::ofstream(home / "plain") << "x";
    EXPECT_FALSE(mac.services().fileManager().contentsOfDirectory((home / "plain").string()).has_value());
}

}  // namespace
}  // namespace norvale::sim
