/*
 * Exercises the file helpers on real files. The fixture gives each of its tests a fresh temporary
 * folder and removes it afterwards; put() fills it, path() names things in it, and names() shows
 * what is left there. Expected failures are mostly checked by their errno value, so the helpers
 * must pass the system's code through unchanged.
 */
#include "Foundation/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace norvale::files {
namespace {

class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvale-files-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the folder's name can be taken from the
        // pattern only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(std::string_view name) const { return joined(folder, name); }

    void put(std::string_view name, std::string_view bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the test goes on.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting makes the comparisons stable.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::string folder;
};

TEST_F(FilesTest, HomeCanBePointedElsewhereAndBack) {
    auto original = home();
    setHome(folder);
    EXPECT_EQ(home(), folder);
    // The override outlives the fixture, so it has to be dropped before other tests ask for the
    // home folder.
    setHome(std::nullopt);
    EXPECT_EQ(home(), original);
}

TEST_F(FilesTest, ReadsBytesAndStrictUtf8Text) {
    put("text", "héllo\n");
    // The explicit length keeps the bytes after the embedded zero. 0xff can never occur in UTF-8,
    // which is what makes readText refuse the file.
    put("binary", std::string("a\xff\0b", 4));
    EXPECT_EQ(readText(path("text")).value(), "héllo\n");
    EXPECT_EQ(readBytes(path("binary")).value(), (Bytes{'a', 0xff, 0, 'b'}));
    auto notText = readText(path("binary"));
    ASSERT_FALSE(notText);
    EXPECT_NE(notText.error().description.find("UTF-8"), std::string::npos);
}

TEST_F(FilesTest, APrefixReadStopsAtItsLimitAndSaysSo) {
    put("report", std::string(200000, 'r'));
    put("short", "abc");
    auto cut = readPrefix(path("report"), 70000);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->bytes.size(), 70000u);
    EXPECT_TRUE(cut->cut);
    // The limit equals the file's size: all 3 bytes are read and nothing was cut, so reaching the
    // limit alone must not set the flag.
    auto whole = readPrefix(path("short"), 3);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(whole->bytes.begin(), whole->bytes.end()), "abc");
    EXPECT_FALSE(whole->cut);
    EXPECT_FALSE(readPrefix(path("missing"), 10));
    EXPECT_FALSE(readPrefix(folder, 10)) << "a folder is no file";
}

TEST_F(FilesTest, AMissingFileFailsWithTheSystemsReason) {
    auto missing = readBytes(path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_NE(missing.error().description.find("missing"), std::string::npos);
    EXPECT_NE(missing.error().description.find("No such file"), std::string::npos);
    EXPECT_FALSE(exists(path("missing")));
    EXPECT_EQ(readBytes(folder).error().code, EISDIR);
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNothingBehind) {
    put("doc.json", "old");
    ::chmod(path("doc.json").c_str(), 0600);
    ASSERT_TRUE(writeAtomically(path("doc.json"), std::string_view("new contents")));
    EXPECT_EQ(readText(path("doc.json")).value(), "new contents");
    // A temporary file left beside the target would show up in this list.
    EXPECT_EQ(names(), std::vector<std::string>{"doc.json"});
    struct stat info {};
    ::stat(path("doc.json").c_str(), &info);
    // The mask drops the file type bits. The replacement must keep the 0600 of the file it
    // replaces.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(writeAtomically(path("fresh"), std::string_view("")));
    EXPECT_EQ(readText(path("fresh")).value(), "");
}

TEST_F(FilesTest, AFailingAtomicWriteLeavesTheOldFile) {
    put("doc.json", "old document");
    // A file-size limit makes the write itself fail, even for a user whom permissions would not stop.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process; once ignored, the write returns EFBIG instead.
    auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the saved one can be restored without privileges. At 16
    // bytes, the 4096 byte write cannot finish.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto written = writeAtomically(path("doc.json"), std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    // The checks wait until limit and handler are restored, since a failed assertion returns from
    // the test at once.
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, EFBIG);
    EXPECT_EQ(readText(path("doc.json")).value(), "old document");
    EXPECT_EQ(names(), std::vector<std::string>{"doc.json"});
}

TEST_F(FilesTest, AtomicWriteIntoAMissingFolderFails) {
    // Missing parent folders are not created by a write; createFolders is the call for that.
    auto written = writeAtomically(path("no/such/doc"), std::string_view("x"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, ENOENT);
}

TEST_F(FilesTest, CreatesFoldersWithParentsAndAcceptsExistingOnes) {
    auto deep = path("Library/Application Support/Norvale");
    ASSERT_TRUE(createFolders(deep));
    EXPECT_TRUE(isFolder(deep));
    EXPECT_TRUE(createFolders(deep));
    put("plain", "x");
    // A plain file stands where a parent folder is needed, and the expected code is EEXIST.
    auto blocked = createFolders(path("plain/inner"));
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().code, EEXIST);
}

TEST_F(FilesTest, ListsOneLevelWithKindsAndModificationDates) {
    ASSERT_TRUE(createFolders(path("Default/inner")));
    put("Local State", "{}");
    put(".hidden", "");
    auto entries = list(folder).value();
    // By byte value '.' sorts before 'D' and 'D' before 'L', which fixes the indexes below. The
    // count of 3 also shows that "inner" is not listed.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, ".hidden");
    EXPECT_EQ(entries[1].name, "Default");
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(entries[2].name, "Local State");
    EXPECT_FALSE(entries[2].isFolder);
    EXPECT_EQ(entries[2].modified, modificationDate(path("Local State")).value());
    EXPECT_FALSE(list(path("missing")));
}

TEST_F(FilesTest, ModificationDateFollowsTheFile) {
    put("session", "x");
    // The first entry is the access time, the second the modification time. Only the second has
    // the extra 500000000 ns, so the expected .5 proves which one is read.
    struct timespec times[2] = {{1797818400, 0}, {1797818400, 500000000}};
    ::utimensat(AT_FDCWD, path("session").c_str(), times, 0);
    EXPECT_DOUBLE_EQ(modificationDate(path("session")).value(), 1797818400.5);
    EXPECT_EQ(modificationDate(path("missing")).error().code, ENOENT);
}

TEST(FilesJoin, AddsExactlyOneSlash) {
    EXPECT_EQ(joined("/a", "b"), "/a/b");
    EXPECT_EQ(joined("/a/", "b"), "/a/b");
    // An empty folder adds no slash, which would turn the relative name into an absolute one.
    EXPECT_EQ(joined("", "b"), "b");
}

}  // namespace
}  // namespace norvale::files
