/*
 * Checks how saved windows are written to and read from their JSON file, and what the store does
 * when that fails. Some tests call encode and decode directly on text; the others go through a
 * store on a file in the fixture's home folder. They often make a second store on the same file,
 * as its entries can only have come from disk. The rule behind the failure tests is that a change
 * counts only once it is written: otherwise memory and file both stay as they were.
 */
#include "Model/SavedWindowStore.h"

#include "Foundation/Json.h"
#include "SavedWindowFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace norvale::testing {
namespace {

using Store = SavedWindowStore;

constexpr std::string_view kId = "0F6A3C2E-8B1D-4E5F-9A7B-1C2D3E4F5A6B";

// The extra members go after the complete set, so they must begin with a comma. A key that is
// already there appears twice, and the cases count on the later value being the one read. Doubled
// braces are fmt's way of writing a single one.
std::string document(std::string_view members) {
    return fmt::format(R"([{{"id":"{}","name":"Work","browser":"com.google.Chrome","activeIndex":0,)"
                       R"("savedAt":"2026-01-01T00:00:00Z","tabs":[{{"title":"Mail","url":"https://mail.example/"}}]{}}}])",
                       kId, members);
}

// Sets the profile, frame and link fields that the document helper leaves out, with a fractional
// and a negative coordinate in the frame.
SavedWindow fullWindow() {
    SavedWindow saved = savedNamed("Work");
    saved.id = *Uuid::parse(kId);
    saved.profileDirectory = "Profile 1";
    saved.profileName = "Work";
    saved.tabs = {{"Mail", "https://mail.example/a/b"}, {"News", "https://news.example/"}};
    saved.activeIndex = 1;
    saved.frame = Rect{{10.5, -20}, {800, 600}};
    saved.linkedWindow = "com.google.Chrome|7";
    saved.linkedPID = 400;
    return saved;
}

using SavedWindowFileTest = SavedWindowTest;

TEST_F(SavedWindowFileTest, NoFileStartsEmptyAndTheFirstSaveMakesFolderAndFile) {
    auto store = makeStore();
    EXPECT_TRUE(store->entries().empty());
    ASSERT_TRUE(store->add(savedNamed("Work")));
    EXPECT_TRUE(std::filesystem::exists(file));
    // The second store has read the file, so equal entries mean that the save reached the disk.
    EXPECT_EQ(makeStore()->entries(), store->entries());
}

TEST_F(SavedWindowFileTest, DefaultFileLiesInTheHomesApplicationSupportFolder) {
    EXPECT_EQ(Store::defaultFile(), files::joined(files::home(), "Library/Application Support/Norvale/saved-windows.json"));
}

TEST_F(SavedWindowFileTest, WritesSortedMembersEscapedSlashesAndLeavesAbsentFieldsOut) {
    auto bare = savedNamed("A/B");
    // The text is compared character by character, so the id has to be a known one.
    bare.id = *Uuid::parse(kId);
    auto text = Store::encode(std::vector<SavedWindow>{bare});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"([
  {
    "activeIndex" : 0,
    "browser" : "com.google.Chrome",
    "id" : "0F6A3C2E-8B1D-4E5F-9A7B-1C2D3E4F5A6B",
    "name" : "A\/B",
    "savedAt" : "2026-01-01T00:00:00Z",
    "tabs" : [
      {
        "title" : "Mail",
        "url" : "https:\/\/mail.example.com\/"
      }
    ]
  }
])");
}

TEST_F(SavedWindowFileTest, EveryFieldReadsBackAsWritten) {
    auto other = savedNamed("Other");
    auto text = Store::encode(std::vector<SavedWindow>{fullWindow(), other});
    ASSERT_TRUE(text);
    auto parsed = json::parse(*text);
    ASSERT_TRUE(parsed);
    // The frame is written as two pairs, the origin and then the size, and not as an object with
    // named members.
    EXPECT_EQ((*parsed)[0]["frame"], Json::parse("[[10.5, -20], [800, 600]]"));
    auto read = Store::decode(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<SavedWindow>{fullWindow(), other}));
}

// The fraction is cut off, not rounded: 1767225600.75 reads back as 1767225600, where rounding
// would give 1767225601. An entry with a fraction therefore isn't equal to its own copy read from
// the file.
TEST_F(SavedWindowFileTest, WrittenTimesHaveWholeSeconds) {
    auto saved = savedNamed("Work", 1'767'225'600.75);
    auto read = Store::decode(*Store::encode(std::vector<SavedWindow>{saved}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->front().savedAt, 1'767'225'600);
    EXPECT_NE(read->front(), saved);
}

// A null counts as a missing member, and unknown keys are ignored. In the last case the id appears
// twice, and the lower-case form must give the same identifier.
TEST_F(SavedWindowFileTest, ReadsOptionalMembersNullsOtherKeysAndAnyOrder) {
    struct Case {
        const char* what;
        std::string text;
        bool hasFrame;
    } cases[] = {
        {"no optional member", document(""), false},
        {"null frame", document(R"(,"frame":null,"linkedPID":null,"profileName":null)"), false},
        {"frame", document(R"(,"frame":[[1,2],[300.5,400]])"), true},
        {"other keys", document(R"(,"colour":"red","extra":{"a":[1]})"), false},
        {"members in another order",
         fmt::format(R"([{{"tabs":[{{"url":"https://mail.example/","title":"Mail"}}],"savedAt":"2026-01-01T00:00:00Z",)"
                     R"("activeIndex":0,"browser":"com.google.Chrome","name":"Work","id":"{}"}}])",
                     kId),
         false},
        {"lower-case id", document(R"(,"id":"0f6a3c2e-8b1d-4e5f-9a7b-1c2d3e4f5a6b")"), false},
    };
    for (const auto& c : cases) {
        auto read = Store::decode(c.text);
        ASSERT_TRUE(read) << c.what;
        ASSERT_EQ(read->size(), 1u) << c.what;
        const auto& saved = read->front();
        EXPECT_EQ(saved.id, *Uuid::parse(kId)) << c.what;
        EXPECT_EQ(saved.name, "Work") << c.what;
        EXPECT_EQ(saved.tabs, (std::vector<SavedTab>{{"Mail", "https://mail.example/"}})) << c.what;
        EXPECT_EQ(saved.savedAt, 1'767'225'600) << c.what;
        EXPECT_EQ(saved.frame.has_value(), c.hasFrame) << c.what;
        EXPECT_FALSE(saved.linkedPID) << c.what;
    }
}

TEST_F(SavedWindowFileTest, OneBadMemberMakesTheWholeDocumentUnreadable) {
    // Cuts from the key up to and including the comma before the next member. Taking out "id"
    // turns the start of the object into {"name":"Work". It needs a plain member after the key, so
    // "tabs", which comes last and holds commas of its own, has its case written out in full.
    auto without = [](std::string_view key) {
        auto text = document("");
        auto at = text.find(fmt::format("\"{}\"", key));
        text.erase(at, text.find(",\"", at + 1) + 1 - at);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no savedAt", without("savedAt")},
        {"no id", without("id")},
        {"no name", without("name")},
        {"no browser", without("browser")},
        {"no activeIndex", without("activeIndex")},
        {"null name", document(R"(,"name":null)")},
        {"id no uuid", document(R"(,"id":"not-a-uuid")")},
        {"savedAt with a fraction", document(R"(,"savedAt":"2026-01-01T00:00:00.5Z")")},
        {"savedAt as a number", document(R"(,"savedAt":1)")},
        {"frame of one pair", document(R"(,"frame":[[1,2]])")},
        {"frame of text", document(R"(,"frame":[["1","2"],[3,4]])")},
        {"linkedPID past 32 bits", document(R"(,"linkedPID":2147483648)")},
        {"linkedPID not whole", document(R"(,"linkedPID":1.5)")},
        {"activeIndex as text", document(R"(,"activeIndex":"0")")},
        {"no tabs", R"([{"id":"0F6A3C2E-8B1D-4E5F-9A7B-1C2D3E4F5A6B","name":"W","browser":"b","activeIndex":0,)"
                    R"("savedAt":"2026-01-01T00:00:00Z"}])"},
        {"tab without url", R"([{"id":"0F6A3C2E-8B1D-4E5F-9A7B-1C2D3E4F5A6B","name":"W","browser":"b","activeIndex":0,)"
                            R"("savedAt":"2026-01-01T00:00:00Z","tabs":[{"title":"Mail"}]}])"},
        {"top level an object", R"({"entries":[]})"},
        {"not JSON", "[{"},
    };
    // One bad member is enough for decode to give nothing at all. The process number 2147483648 is
    // one more than a signed 32-bit number can hold.
    for (const auto& c : cases) EXPECT_FALSE(Store::decode(c.text)) << c.what << ": " << c.text;
}

TEST_F(SavedWindowFileTest, UnreadableDocumentStartsEmptyAndIsKeptAsideBeforeItIsReplaced) {
    auto broken = document(R"(,"savedAt":"yesterday")");
    putFile(broken);
    auto store = makeStore();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(fileText(), broken);  // reading never touches the file

    // The first change is what moves the unreadable document aside; making the store only read it.
    ASSERT_TRUE(store->add(savedNamed("New")));

    EXPECT_EQ(names(*makeStore()), (std::vector<std::string>{"New"}));
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        auto name = entry.path().filename().string();
        if (name.starts_with("saved-windows.json.unreadable-")) aside.push_back(entry.path().string());
    }
    // Exactly one copy is expected, since the file was unreadable only once.
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside.front(), std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), broken);
}

// Each store finds its own unreadable file, and the two adds follow each other at once. A name
// built from the second alone could be the same for both copies, and one would then be lost.
TEST_F(SavedWindowFileTest, TwoUnreadableDocumentsWithinOneSecondAreBothKept) {
    auto first = document(R"(,"savedAt":"yesterday")");
    auto second = document(R"(,"savedAt":"the day before")");
    putFile(first);
    ASSERT_TRUE(makeStore()->add(savedNamed("New")));
    putFile(second);
    ASSERT_TRUE(makeStore()->add(savedNamed("Newer")));

    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        if (!entry.path().filename().string().starts_with("saved-windows.json.unreadable-")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A folder is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::ranges::sort(kept);
    std::vector<std::string> expected{first, second};
    std::ranges::sort(expected);
    EXPECT_EQ(kept, expected);
}

TEST_F(SavedWindowFileTest, AFileThatDoesNotReadBackFailsTheAddAndKeepsThePreviousDocument) {
    auto store = makeStore();
    ASSERT_TRUE(store->add(savedNamed("Kept")));
    auto before = fileText();
    // A time past the year 9999 is written but does not read back as a date.
    auto result = store->add(savedNamed("Far future", 253'402'300'800));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().description, "the saved windows file didn't read back as written");
    // The entry was refused both in memory and on disk, so the store can go on being used with
    // what it had.
    EXPECT_EQ(names(*store), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(fileText(), before);
}

TEST_F(SavedWindowFileTest, AFailedUpdatePutsTheOldEntryBack) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("Kept"));
    auto before = fileText();
    // The clock is moved because an update stamps the entry with the current time. The new text
    // then fails to read back, as in the test above.
    loop.setWallClock(253'402'300'800);

    auto result = store->update(saved, openWindow({openTab(9, 1, "Docs", "https://docs.example/")}), std::nullopt, true);

    ASSERT_FALSE(result);
    EXPECT_EQ(store->entries().front(), saved);
    // A failed update leaves no undo step, as there is nothing to take back.
    EXPECT_FALSE(store->undoable());
    EXPECT_EQ(fileText(), before);
}

TEST_F(SavedWindowFileTest, AFolderThatCannotBeMadeFailsTheAdd) {
    // A plain file named "Library" stands in the way, so the folders below it can't be made.
    std::ofstream(files::joined(home, "Library")) << "a file where the folder should be";
    auto store = makeStore();
    auto result = store->add(savedNamed("Work"));
    ASSERT_FALSE(result);
    // The wording comes from the system, so the test only asks that there is some.
    EXPECT_FALSE(result.error().description.empty());
    EXPECT_TRUE(store->entries().empty());
}

TEST_F(SavedWindowFileTest, AFileThatIsThereButCannotBeReadIsNeverReplaced) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // A link to itself: there, but no read gets through it, whoever runs the test.
    std::filesystem::create_symlink(std::filesystem::path(file).filename(), file);
    auto store = makeStore();
    EXPECT_TRUE(store->entries().empty());

    auto result = store->add(savedNamed("Work"));

    ASSERT_FALSE(result);
    EXPECT_TRUE(store->entries().empty());
    // The check looks at the link itself and doesn't follow it. Unlike a document that was read
    // but not understood, this file isn't moved aside either.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
}

TEST_F(SavedWindowFileTest, InAFolderThatCannotBeWrittenEveryChangeFailsAndKeepsMemoryEqualToTheFile) {
    auto store = makeStore();
    // A braced list is evaluated from left to right, so C, B and A are added in that order and
    // stand at 0, 1 and 2.
    auto added = std::vector<SavedWindow>{*store->add(savedNamed("C")), *store->add(savedNamed("B")),
                                          *store->add(savedNamed("A"))};
    // The link and the removal give the later unlink and undo something to change. Without them
    // those calls could fail or do nothing for reasons unrelated to the folder.
    ASSERT_TRUE(store->link(added[0], "com.google.Chrome|7", 400));
    ASSERT_TRUE(store->remove(added[1], true));
    auto entries = store->entries();
    auto document = fileText();

    // The store's folder becomes a file: nothing can be written there any more.
    auto folder = std::filesystem::path(file).parent_path();
    auto moved = folder;
    moved += ".moved";
    std::filesystem::rename(folder, moved);
    std::ofstream(folder) << "not a folder";

    struct Case {
        const char* what;
        std::function<bool()> change;
    };
    std::vector<Case> cases{
        {"rename", [&] { return store->rename(added[2], "Renamed").has_value(); }},
        {"remove", [&] { return store->remove(added[2], true).has_value(); }},
        {"link", [&] { return store->link(added[2], "com.google.Chrome|8", 401).has_value(); }},
        {"unlink", [&] { return store->unlink(added[0]).has_value(); }},
        {"undo", [&] { return store->undo().has_value(); }},
        {"prune", [&] { return store->prune({}, {{"com.google.Chrome", 400}}).has_value(); }},
    };
    // The changes run one after another on the same store, so each one depends on the failed ones
    // before it having left no trace.
    for (const auto& c : cases) {
        EXPECT_FALSE(c.change()) << c.what;
        EXPECT_EQ(store->entries(), entries) << c.what;
    }
    // The failed removal and the failed undo must not touch the undo step, which still holds B.
    ASSERT_TRUE(store->undoable());
    EXPECT_EQ(store->undoable()->window.id, added[1].id);

    std::filesystem::remove(folder);
    std::filesystem::rename(moved, folder);
    EXPECT_EQ(fileText(), document);
    EXPECT_EQ(makeStore()->entries(), entries);
}

// The file stays and holds an empty array. A later store reads that as a valid document without
// entries, not as an unreadable one.
TEST_F(SavedWindowFileTest, DeletingTheLastWindowLeavesAnEmptyArray) {
    auto store = makeStore();
    auto saved = *store->add(savedNamed("Work"));
    store->remove(saved, true);
    auto parsed = json::parse(fileText());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, Json::array());
}

}  // namespace
}  // namespace norvale::testing
