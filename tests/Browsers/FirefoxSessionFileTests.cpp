/*
 * Checks how a Firefox session file becomes windows and tabs. The mozLz4 container is checked and
 * decompressed, then its JSON is read into windows, with hidden tabs left out and the selected
 * number recounted. Helpers build containers and JSON in memory, so a test can spoil one chosen
 * byte and compare the exact failure text. The closing tests send the same data through both
 * routes, decoding before parsing and readSessionFile doing the two together, and demand equal
 * windows or equal failures.
 */
#include "Browsers/FirefoxSource.h"
#include "Foundation/Files.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"
#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <string>
#include <vector>


namespace norvale {
namespace {

using Bytes = FirefoxSource::Bytes;
using SessionTab = FirefoxSource::SessionTab;
using SessionWindow = FirefoxSource::SessionWindow;

// Twelve bytes: the eight of the magic, ending in a zero, then the decoded size with its lowest
// byte first. 5120 is 0x1400 and is written as 00 14 00 00.
Bytes header(std::uint32_t size) {
    Bytes bytes{'m', 'o', 'z', 'L', 'z', '4', '0', 0};
    for (int byte = 0; byte < 4; ++byte) bytes.push_back(static_cast<std::uint8_t>(size >> (8 * byte)));
    return bytes;
}

Bytes container(const std::string& json) {
    Bytes bytes = header(static_cast<std::uint32_t>(json.size()));
    // LZ4_compressBound gives the worst case, so the compression can't fail for lack of room. Only
    // the `written` bytes are then copied, as the rest of the buffer isn't part of the block.
    std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(json.size()))));
    int written = LZ4_compress_default(json.data(), block.data(), static_cast<int>(json.size()), static_cast<int>(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.begin() + written);
    return bytes;
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(FirefoxSessionFile, ContainerDecodesToTheJsonItHolds) {
    std::string json = R"({"windows":[]})";
    auto decoded = FirefoxSource::decodeMozLz4(container(json));
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), json);
}

TEST(FirefoxSessionFile, DamagedContainersFailWithWhatIsWrong) {
    Bytes good = container(std::string(5120, 'x'));
    Bytes wrongMagic = good;
    wrongMagic[3] = 'X';
    // The declared size is larger than what the block holds.
    Bytes declaredLonger = container("abcdef");
    // Byte 8 is the lowest byte of the declared size, so this turns 6 into 7 while the block still
    // holds six bytes.
    declaredLonger[8] = 7;
    // A block of literals cut short decodes to nothing.
    Bytes corrupt = header(5120);
    // The token 0xF0 announces 15 literals, and the bytes after it extend that by 255, 255 and 97
    // to 622. No literals follow, so nothing can be decoded.
    corrupt.insert(corrupt.end(), {0xF0, 0xFF, 0xFF, 'a'});
    // 2^29 is the first size refused for being too large. The extra byte takes the data past the
    // 12 bytes of a bare header, which would otherwise fail earlier as not being a mozLz4 file.
    Bytes sizeOfLimit = header(536'870'912);
    sizeOfLimit.push_back(0);
    Bytes sizeZero = header(0);
    sizeZero.push_back(0);

    struct Case {
        const char* name;
        Bytes data;
        std::string failure;
    };
    std::vector<Case> cases{
        {"empty", {}, "not a mozLz4 file"},
        {"header only, 12 bytes", header(10), "not a mozLz4 file"},
        {"wrong magic", wrongMagic, "not a mozLz4 file"},
        {"size 0", sizeZero, "an unlikely size: 0"},
        {"size 2^29", sizeOfLimit, "an unlikely size: 536870912"},
        {"block decodes short", declaredLonger, "the block didn't decode: 6 of 7 bytes"},
        {"corrupt block", corrupt, "the block didn't decode: 0 of 5120 bytes"},
    };
    for (const auto& c : cases) {
        auto decoded = FirefoxSource::decodeMozLz4(c.data);
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error().description, c.failure) << c.name;
    }
}

TEST(FirefoxSessionFile, SizeJustBelowTheLimitIsAccepted) {
    // Accepted means it gets as far as decoding, which then finds the block too short.
    Bytes data = header(536'870'911);
    data.push_back(0);
    auto decoded = FirefoxSource::decodeMozLz4(data);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().description, "the block didn't decode: 0 of 536870911 bytes");
}

// 1.5 KB whose header announces just under 512 MiB: refused without allocating and zeroing the buffer,
// with the text a decode that comes up short gives.
TEST(FirefoxSessionFile, AHeaderAnnouncingMoreThanTheBlockCanExpandToFails) {
    Bytes data = header(536'870'911);
    // 1536 bytes less the header leave 1524 for the block. A byte of LZ4 input yields at most
    // about 255 bytes, so fewer than 400,000 could come out, far from the size announced.
    data.resize(1536, 0x1F);
    auto decoded = FirefoxSource::decodeMozLz4(data);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().description, "the block didn't decode: 0 of 536870911 bytes");
}

TEST(FirefoxSessionFile, ABlockExpandingAsFarAsLz4GoesStillDecodes) {
    const std::string json = "{\"windows\":[]" + std::string(4'000'000, ' ') + "}";
    const Bytes data = container(json);
    // Makes sure the sample really comes near LZ4's greatest expansion; the 12 bytes taken off are
    // the header. If the limit on the declared size were drawn too tightly, this valid file would
    // be refused.
    ASSERT_GT(json.size(), 250 * (data.size() - 12));
    auto decoded = FirefoxSource::decodeMozLz4(data);
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), json);
}

TEST(FirefoxSessionFile, SessionJsonThatIsNotExpectedFails) {
    // The top level must be an object whose "windows" is an array of objects. One wrong element is
    // enough to fail the whole session, as the last text shows with a valid window before it.
    for (const char* text : {"not json", "[1]", R"({"window":[]})", R"({"windows":{}})", R"({"windows":[1]})",
                             R"({"windows":[{}, "x"]})"}) {
        auto parsed = FirefoxSource::parseSession(bytesOf(text));
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error().description, "the session isn't the JSON expected") << text;
    }
}

std::string tab(const std::string& title, bool hidden = false) {
    return std::string(R"({"entries":[{"title":")") + title + R"(","url":"https://)" + title + R"(.test/"}])" +
           (hidden ? R"(,"hidden":true)" : "") + "}";
}

SessionWindow windowOf(std::vector<std::string> titles, std::int64_t selected, bool isPrivate = false) {
    SessionWindow window{.selected = selected, .isPrivate = isPrivate};
    for (const auto& title : titles) window.tabs.push_back(SessionTab{title, "https://" + title + ".test/"});
    return window;
}

TEST(FirefoxSessionFile, HiddenTabsAreLeftOutAndTheSelectedTabIsCountedAmongTheRest) {
    struct Case {
        const char* name;
        std::string json;
        SessionWindow expected;
    };
    // `selected` counts from 1. With a, hidden b and c, a selected 3 means c, which becomes 2 once
    // b is gone. If the selected tab is hidden, out of range, missing or not an integer, the first
    // tab is taken. Tabs that aren't objects are skipped, unlike windows, where they fail the
    // session.
    std::vector<Case> cases{
        {"selected after a hidden tab", "{\"selected\":3,\"tabs\":[" + tab("a") + "," + tab("b", true) + "," + tab("c") + "]}",
         windowOf({"a", "c"}, 2)},
        {"selected tab hidden", "{\"selected\":3,\"tabs\":[" + tab("a") + "," + tab("b") + "," + tab("c", true) + "]}",
         windowOf({"a", "b"}, 1)},
        {"selected outside the tabs", "{\"selected\":9,\"tabs\":[" + tab("a") + "," + tab("b") + "]}", windowOf({"a", "b"}, 1)},
        {"no selected", "{\"tabs\":[" + tab("a") + "," + tab("b") + "]}", windowOf({"a", "b"}, 1)},
        {"selected not an integer", "{\"selected\":\"2\",\"tabs\":[" + tab("a") + "," + tab("b") + "]}", windowOf({"a", "b"}, 1)},
        {"private", "{\"isPrivate\":true,\"selected\":2,\"tabs\":[" + tab("a") + "," + tab("b") + "]}",
         windowOf({"a", "b"}, 2, true)},
        {"tabs not objects", R"({"tabs":[1,2]})", windowOf({}, 1)},
        {"no tabs", R"({"selected":1})", windowOf({}, 1)},
    };
    for (const auto& c : cases) {
        auto parsed = FirefoxSource::parseSession(bytesOf("{\"windows\":[" + c.json + "]}"));
        ASSERT_TRUE(parsed) << c.name;
        ASSERT_EQ(parsed->size(), 1u) << c.name;
        EXPECT_EQ(parsed->front(), c.expected) << c.name;
    }
}

TEST(FirefoxSessionFile, TheCurrentEntryFollowsTheIndexWithinTheHistory) {
    const std::string history =
        R"("entries":[{"title":"one","url":"u1"},{"title":"two","url":"u2"},{"title":"three","url":"u3"},{"title":"four","url":"u4"}])";
    struct Case {
        std::string index;
        SessionTab expected;
    };
    // The index counts from 1 and is held within the history: 0 gives the first entry and 99 the
    // last of four. Without an index the last entry is the current one.
    std::vector<Case> cases{
        {R"(,"index":0)", {"one", "u1"}},
        {R"(,"index":2)", {"two", "u2"}},
        {R"(,"index":99)", {"four", "u4"}},
        {"", {"four", "u4"}},
    };
    for (const auto& c : cases) {
        auto parsed = FirefoxSource::parseSession(bytesOf("{\"windows\":[{\"tabs\":[{" + history + c.index + "}]}]}"));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->at(0).tabs.at(0), c.expected) << c.index;
    }
    // No entries, no history at all, and an address that isn't text: each still gives a blank tab.
    // Dropping them would shift the positions that `selected` refers to.
    auto empty = FirefoxSource::parseSession(bytesOf(R"({"windows":[{"tabs":[{"entries":[]},{"index":1},{"entries":[{"url":7}]}]}]})"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->at(0).tabs, (std::vector<SessionTab>{{}, {}, {}}));
}

TEST(FirefoxSessionFile, AnEmptyWindowListGivesNoWindows) {
    auto parsed = FirefoxSource::parseSession(bytesOf(R"({"windows":[]})"));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->empty());
}

// Written by Debian's firefox-esr (tests/fixtures/firefox/make-fixtures.sh): Alpha, Beta and a tab that went
// from a start page on to Gamma in one window; Delta and Epsilon, the latter selected, in another.
TEST(FirefoxSessionFile, TheRealSessionFileDecodesIntoTheTabsFirefoxHadOpen) {
    auto bytes = files::readBytes(std::string(NORVALE_FIXTURES) + "/firefox/recovery.jsonlz4");
    ASSERT_TRUE(bytes) << bytes.error().description;
    auto json = FirefoxSource::decodeMozLz4(*bytes);
    ASSERT_TRUE(json) << json.error().description;
    auto windows = FirefoxSource::parseSession(*json);
    ASSERT_TRUE(windows) << windows.error().description;
    ASSERT_EQ(windows->size(), 2u);

    auto titles = [](const SessionWindow& window) {
        std::vector<std::string> result;
        for (const auto& tab : window.tabs) result.push_back(tab.title);
        return result;
    };
    const SessionWindow* first = nullptr;
    const SessionWindow* second = nullptr;
    // The windows are told apart by their number of tabs, so the test doesn't depend on their
    // order in the file. Should both have the same count, one pointer stays null and the assertion
    // below stops the test.
    for (const auto& window : *windows) (window.tabs.size() == 3 ? first : second) = &window;
    ASSERT_TRUE(first && second);
    EXPECT_EQ(titles(*first), (std::vector<std::string>{"Alpha page", "Beta page", "Gamma page"}));
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(titles(*second), (std::vector<std::string>{"Delta page", "Epsilon page"}));
    EXPECT_EQ(second->selected, 2);
    for (const auto* window : {first, second}) {
        EXPECT_FALSE(window->isPrivate);
        for (const auto& tab : window->tabs) {
            EXPECT_TRUE(tab.url.starts_with("http://127.0.0.1:")) << tab.url;
        }
    }
    // This tab has a start page in its history, so the address shows that the current entry was
    // taken and not the first.
    EXPECT_TRUE(first->tabs[2].url.ends_with("/gamma.html")) << first->tabs[2].url;
}

// The listing's read of a file, decoding and reading the JSON together, against decoding the block whole
// and then reading its text: the same windows, or the same failure text.
void expectSameAsInTwoSteps(const Bytes& data, const std::string& name) {
    // Only a placeholder, as both branches below replace it.
    std::expected<std::vector<SessionWindow>, FirefoxSource::ReadFailure> twoSteps = std::unexpected(FirefoxSource::ReadFailure{});
    if (auto json = FirefoxSource::decodeMozLz4(data)) {
        twoSteps = FirefoxSource::parseSession(*json);
    } else {
        twoSteps = std::unexpected(json.error());
    }
    const auto together = FirefoxSource::readSessionFile(data);
    // Both must succeed or both must fail before the contents are compared; otherwise the wrong
    // side of the result would be read.
    ASSERT_EQ(together.has_value(), twoSteps.has_value()) << name;
    if (together) {
        EXPECT_EQ(*together, *twoSteps) << name;
    } else {
        EXPECT_EQ(together.error().description, twoSteps.error().description) << name;
    }
    // The same bytes read from a file a part at a time.
    const std::string path = ownTemporary("norvale-session-file.jsonlz4").string();
    ASSERT_TRUE(files::writeAtomically(path, data)) << name;
    // Given a path, the result is nested. The outer one fails when the file can't be read, the
    // inner one when its contents are wrong, so damaged data must still succeed on the outside.
    const auto fromFile = FirefoxSource::readSessionFile(path);
    ASSERT_TRUE(fromFile.has_value()) << name << ": " << fromFile.error().description;
    ASSERT_EQ(fromFile->has_value(), twoSteps.has_value()) << name << " from the file";
    if (*fromFile) {
        EXPECT_EQ(**fromFile, *twoSteps) << name << " from the file";
    } else {
        EXPECT_EQ(fromFile->error().description, twoSteps.error().description) << name << " from the file";
    }
}

TEST(FirefoxSessionFile, AFileThatCantBeReadFailsWithTheSystemsWords) {
    const auto missing = FirefoxSource::readSessionFile(testing::TempDir() + "/no-such-folder/recovery.jsonlz4");
    ASSERT_FALSE(missing.has_value());
    // The message names the file without its folder and ends with the system's own reason.
    EXPECT_EQ(missing.error().description, "The file “recovery.jsonlz4” couldn’t be opened: No such file or directory.");
}

TEST(FirefoxSessionFile, ReadingAFileAsItDecodesGivesWhatDecodingItFirstGives) {
    std::string session = R"({"windows":[)";
    for (int window = 0; window < 30; ++window) {
        session += std::string(window > 0 ? "," : "") + R"({"selected":2,"tabs":[)";
        for (int tab = 0; tab < 40; ++tab) {
            // The length of "state" varies from tab to tab: none for tab 0, 888 for tab 24 and 25
            // for tab 25. Text the reader has no use for thus comes in many lengths, and "é" takes
            // two bytes, so breaks between decoded parts can fall in awkward places.
            session += std::string(tab > 0 ? "," : "") + R"({"entries":[{"url":"https://site.example/)" + std::to_string(tab) +
                       R"(","title":"Page é )" + std::to_string(window * 100 + tab) + R"(","state":")" +
                       std::string(static_cast<std::size_t>(tab * 37 % 900), 'q') + R"("}],"index":1,"hidden":false})";
        }
        session += "]}";
    }
    session += "]}";
    const Bytes good = container(session);
    ASSERT_TRUE(FirefoxSource::readSessionFile(good).has_value());

    // Decompresses without error, so the failure has to come from the JSON.
    Bytes noJson = container("{\"windows\":[}");
    // 14 bytes of JSON, a NUL, five more characters and the literal's closing NUL make 21. Without
    // the explicit length the string would end at the first NUL and the tail would be lost.
    Bytes nulInside = container(std::string("{\"windows\":[]}\0 tail", 21));
    Bytes declaredLonger = container("abcdef");
    declaredLonger[8] = 7;
    Bytes declaredShorter = container(session);
    // Flipping the lowest bit changes the declared size by exactly one, with the block left
    // intact.
    declaredShorter[8] ^= 1;
    for (const auto& [name, data] : std::vector<std::pair<std::string, Bytes>>{
             {"good", good}, {"not JSON", noJson}, {"NUL inside", nulInside}, {"declared longer", declaredLonger},
             {"declared shorter", declaredShorter}, {"empty", {}}, {"header only", header(10)}}) {
        expectSameAsInTwoSteps(data, name);
    }
    auto fixture = files::readBytes(std::string(NORVALE_FIXTURES) + "/firefox/recovery.jsonlz4");
    ASSERT_TRUE(fixture) << fixture.error().description;
    expectSameAsInTwoSteps(*fixture, "the real session file");

    // A file of megabytes that hardly compress, read from the file in many parts.
    std::mt19937 letters(3);
    std::string large = R"({"windows":[{"tabs":[)";
    for (int tab = 0; tab < 3000; ++tab) {
        // 900 random letters for each of 3000 tabs make 2.7 million bytes with few repeats for LZ4
        // to use. That keeps the compressed file above the 2 MiB asserted below.
        std::string state(900, 'a');
        for (char& c : state) c = static_cast<char>('a' + letters() % 26);
        large += std::string(tab > 0 ? "," : "") + R"({"entries":[{"url":"https://site.example/)" + std::to_string(tab) +
                 R"(","title":"Page )" + std::to_string(tab) + R"(","state":")" + state + R"("}]})";
    }
    large += "]}]}";
    const Bytes largeFile = container(large);
    ASSERT_GT(largeFile.size(), std::size_t{2} << 20);
    expectSameAsInTwoSteps(largeFile, "a large file");
    Bytes largeDamaged = largeFile;
    // XOR with a nonzero value is certain to change the byte. Halfway in, much of the text has
    // already been decoded when the damage is met, so the reader must not return the windows read
    // so far unless the two-step route does.
    largeDamaged[largeDamaged.size() / 2] ^= 0x5A;
    expectSameAsInTwoSteps(largeDamaged, "a large file damaged halfway");

    // Damaged anywhere: in the header, the block's sequences or the text they make.
    std::mt19937 random(20261227);
    // Gives a position from 0 to count - 1. The count must not be 0, as subtracting 1 would wrap
    // around to the largest value.
    const auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    for (int round = 0; round < 400; ++round) {
        Bytes data = good;
        const std::size_t changes = pick(3) + 1;
        for (std::size_t change = 0; change < changes; ++change) {
            // One change in four aims at the first 16 bytes, the header and the start of the
            // block, which a random position in a long file would seldom hit. The minimum keeps
            // the position inside data that an earlier change has cut shorter than that.
            const std::size_t position = std::min(pick(4) == 0 ? pick(16) : pick(data.size()), data.size() - 1);
            switch (pick(3)) {
            case 0: data.erase(data.begin() + static_cast<std::ptrdiff_t>(position)); break;
            // Cuts the file off at this position; position 0 leaves it empty.
            case 1: data.resize(position); break;
            // The new value may equal the old one, so a round can leave the data undamaged. That
            // does no harm, as the two routes are compared with each other and not with a fixed
            // result.
            default: data[position] = static_cast<std::uint8_t>(pick(256)); break;
            }
            // Nothing is left to change, and the next pick would be called with a count of 0.
            if (data.empty()) break;
        }
        expectSameAsInTwoSteps(data, "damaged in round " + std::to_string(round));
        // A fatal assertion in the helper leaves only the helper, so the loop has to stop itself.
        // The first damaged input that fails is then the last one reported.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace norvale
