/*
 * Checks the session reader against a reference parser that is given the same text, and requires
 * the two to agree on refusal as well as on content. A seeded maker writes random sessions; one
 * test passes them on as they are, another damages a few bytes first. Both go through a shared
 * helper that compares the results, then compresses the text into an LZ4 block and reads it again
 * piece by piece. The remaining tests use fixed texts: odd ones for the same helper, and sessions
 * whose tabs are spelled out, with escapes, deep nesting or very long strings.
 */
#include "Browsers/FirefoxSessionReader.h"

#include "Browsers/ReferenceSessionParser.h"
#include "Foundation/Lz4BlockStream.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace norvale {
namespace {

using SessionTab = FirefoxSource::SessionTab;
using SessionWindow = FirefoxSource::SessionWindow;

// Sessions of every shape the listing meets and many it should never meet: keys repeated, escaped or in
// any order, values of the wrong type or null, numbers of every form, strings with escapes and non-ASCII
// text, and state the listing skips (closed windows and tabs, page state, nested frames).
class SessionMaker {
public:
    // Every choice draws from this one generator, so a choice added to any method changes the
    // texts that follow it for the same seed. A failing case is best identified by the text
    // printed with the assertion.
    explicit SessionMaker(unsigned seed) : random(seed) {}

    // Three of the five branches write "windows", so a session of two or three members can hold
    // the key twice and both parsers must settle the repetition alike. With no members the result
    // is an empty object, which is a case too.
    std::string session() {
        std::string out = space() + "{";
        const int count = pick(4);
        for (int member = 0; member < count; ++member) {
            if (member > 0) out += ",";
            switch (pick(5)) {
            // Closed windows have the same shape as open ones, so a reader that took them for open
            // would list extra tabs and differ from the reference.
            case 0: out += key("_closedWindows") + "[" + windows() + "]"; break;
            case 1: out += key("session") + junk(3); break;
            default: out += key("windows") + (pick(12) == 0 ? junk(2) : "[" + windows() + "]"); break;
            }
        }
        return out + space() + "}" + space();
    }

    // The count must be at least 1: pick(4) gives 0 to 3, while pick(0) would ask for the range 0
    // to -1, which the distribution doesn't allow.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

private:
    std::string windows() {
        std::string out;
        const int count = pick(4);
        for (int index = 0; index < count; ++index) {
            if (index > 0) out += ",";
            out += pick(25) == 0 ? junk(1) : window();
        }
        return out;
    }

    std::string window() {
        std::string out = "{";
        const int count = pick(5);
        for (int member = 0; member < count; ++member) {
            if (member > 0) out += ",";
            switch (pick(6)) {
            // number() also yields a quoted number and null, so values of the wrong type arise
            // here without a branch of their own.
            case 0: out += key("selected") + number(); break;
            case 1: out += key("isPrivate") + boolean(); break;
            case 2: out += key("_closedTabs") + "[" + tab() + "]"; break;
            case 3: out += key("cookies") + junk(2); break;
            default: out += key("tabs") + (pick(15) == 0 ? junk(1) : "[" + tabs() + "]"); break;
            }
        }
        return out + "}";
    }

    std::string tabs() {
        std::string out;
        const int count = pick(5);
        for (int index = 0; index < count; ++index) {
            if (index > 0) out += "," + space();
            out += pick(30) == 0 ? junk(1) : tab();
        }
        return out;
    }

    std::string tab() {
        std::string out = "{";
        const int count = pick(5);
        for (int member = 0; member < count; ++member) {
            if (member > 0) out += ",";
            switch (pick(7)) {
            case 0: out += key("index") + number(); break;
            case 1: out += key("hidden") + boolean(); break;
            case 2: out += key("image") + string(); break;
            case 3: out += key("extData") + junk(3); break;
            // Three of the seven picks end here, which makes "entries" the commonest key. The
            // members come in random order, so "index" may stand before the list it points into,
            // after it, or be absent.
            default: out += key("entries") + (pick(15) == 0 ? junk(1) : "[" + entries() + "]"); break;
            }
        }
        return out + "}";
    }

    std::string entries() {
        std::string out;
        const int count = pick(5);
        for (int index = 0; index < count; ++index) {
            if (index > 0) out += ",";
            if (pick(30) == 0) {
                out += junk(1);
                continue;
            }
            out += "{";
            const int members = pick(5);
            for (int member = 0; member < members; ++member) {
                if (member > 0) out += ",";
                switch (pick(5)) {
                case 0: out += key("url") + (pick(8) == 0 ? junk(1) : string()); break;
                case 1: out += key("title") + (pick(8) == 0 ? junk(1) : string()); break;
                // The nested "url" belongs to the child. A reader that matched keys without
                // minding depth would take it for the address of the entry around it.
                case 2: out += key("children") + "[{" + key("url") + string() + "}]"; break;
                case 3: out += key("ID") + number(); break;
                default: out += key(pick(2) == 0 ? "title" : "url") + string(); break;
                }
            }
            out += "}";
        }
        return out;
    }

    // A key, now and then escaped or merely close to a known one.
    std::string key(std::string_view name) {
        std::string written(name);
        if (pick(20) == 0 && written.size() > 1) written = "\\u00" + fmt(static_cast<unsigned char>(written[0])) + written.substr(1);
        if (pick(40) == 0) written += "x";
        return space() + "\"" + written + "\"" + space() + ":" + space();
    }

    static std::string fmt(unsigned char byte) {
        static constexpr char hex[] = "0123456789abcdef";
        return {hex[byte >> 4], hex[byte & 15]};
    }

    std::string number() {
        // Beside plain positions there are zero and negatives, whole numbers written with a
        // fraction or exponent ("1e1" is 10), and the edge of a signed 64-bit integer: 2^63-1
        // fits, 2^63 and 2^64 don't.
        static constexpr std::array<std::string_view, 16> numbers{
            "1", "2", "3", "0", "-1", "-0", "99", "2.0", "1e1", "3E+0", "1.5e-3", "9223372036854775807",
            "9223372036854775808", "18446744073709551616", "\"2\"", "null"};
        return std::string(numbers[static_cast<std::size_t>(pick(numbers.size()))]);
    }

    std::string boolean() {
        static constexpr std::array<std::string_view, 6> values{"true", "false", "true", "null", "1", "\"true\""};
        return std::string(values[static_cast<std::size_t>(pick(values.size()))]);
    }

    std::string string() {
        // Each piece is complete in itself, with the surrogate pair kept together, so any sequence
        // of them is a valid JSON string. Broken escapes come from the test that damages the text.
        static constexpr std::array<std::string_view, 14> pieces{
            "a",     "Docs",   " ",         "https://a.test/", "\\\"",        "\\\\",     "\\/",
            "\\n",   "\\t",    "\\u00e9",   "\\ud83d\\ude00", "é",           "日本",     "\\u0041"};
        std::string out = "\"";
        const int count = pick(6);
        for (int index = 0; index < count; ++index) out += pieces[static_cast<std::size_t>(pick(pieces.size()))];
        return out + "\"";
    }

    std::string junk(int depth) {
        // Depth bounds the recursion: junk(1) may open an array or object, whose values come from
        // junk(0), and that picks among the four scalar cases alone.
        switch (depth <= 0 ? pick(4) : pick(7)) {
        case 0: return number();
        case 1: return string();
        case 2: return boolean();
        case 3: return "null";
        case 4: {
            std::string out = "[";
            const int count = pick(3);
            for (int index = 0; index < count; ++index) out += (index > 0 ? "," : "") + junk(depth - 1);
            return out + "]";
        }
        default: {
            std::string out = "{";
            const int count = pick(3);
            for (int index = 0; index < count; ++index) out += (index > 0 ? "," : "") + key("k") + junk(depth - 1);
            return out + "}";
        }
        }
    }

    std::string space() {
        // The four whitespace characters of JSON all occur here, and two draws in five give none.
        static constexpr std::array<std::string_view, 5> spaces{"", "", " ", "\n  ", "\t\r\n"};
        return std::string(spaces[static_cast<std::size_t>(pick(spaces.size()))]);
    }

    std::mt19937 random;
};

// The text as a block decodes it, read a piece of `piece` bytes at a time, so that every token is cut
// somewhere by the end of a piece.
std::optional<std::vector<SessionWindow>> readAsDecoded(const std::string& text, std::size_t piece) {
    // The buffer has the worst-case size for this text, so compression can't run out of room. It
    // is then cut to the bytes written, because the stream must see the block and nothing after
    // it.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    const int size = LZ4_compress_default(text.data(), reinterpret_cast<char*>(block.data()), static_cast<int>(text.size()),
                                          static_cast<int>(block.size()));
    block.resize(static_cast<std::size_t>(size));
    Lz4BlockStream stream(block, text.size());
    auto windows = FirefoxSessionReader::read(stream, piece);
    // These two checks apply to refused texts as well: the reader has to run the stream to its end
    // even when the JSON broke off early.
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.produced(), text.size());
    return windows;
}

// A failed ASSERT leaves this function but not its caller, which is why the loops ask
// HasFatalFailure() after each text. Presence is compared before the values, so neither optional
// is dereferenced while empty.
void expectSameAsTheDocument(const std::string& text) {
    const auto streamed = FirefoxSessionReader::read(text);
    const auto built = reference::session(text);
    ASSERT_EQ(streamed.has_value(), built.has_value()) << text;
    if (streamed) {
        ASSERT_EQ(*streamed, *built) << text;
    }
    if (text.empty()) return;
    // The count lasts across calls and tests, so texts take the piece sizes in turn: the first is
    // read 1 byte at a time, the sixth in pieces of 100000, the seventh by 1 again. The size a
    // text gets depends on how many came before it.
    static std::size_t round = 0;
    static constexpr std::array<std::size_t, 6> pieces{1, 2, 3, 7, 64, 100000};
    const auto decoded = readAsDecoded(text, pieces[round++ % pieces.size()]);
    ASSERT_EQ(decoded.has_value(), built.has_value()) << text;
    if (decoded) {
        ASSERT_EQ(*decoded, *built) << text;
    }
}

TEST(FirefoxSessionReader, ReadsWhatTheWholeDocumentGives) {
    SessionMaker maker(20261226);
    for (int round = 0; round < 20000; ++round) {
        expectSameAsTheDocument(maker.session());
        if (HasFatalFailure()) return;
    }
}

// Damaged texts: bytes dropped, added or changed anywhere, so that every token is cut or broken somewhere.
TEST(FirefoxSessionReader, RefusesWhatTheDocumentRefuses) {
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the digits would be swallowed. The bytes above 0x7F are inserted singly, so they mostly form
    // broken UTF-8.
    static constexpr std::string_view inserted = "{}[]\",:\\ \x01" "0123456789.-+eEtrufalsn\xC3\xA9\xED\xA0\x80\xF4\x90\xFFu";
    SessionMaker maker(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text = maker.session();
        const int mutations = maker.pick(3) + 1;
        // Erasing can use up a short text: "{}" is empty after two erasures, and the loop must
        // stop there because pick() needs a size of at least 1.
        for (int mutation = 0; mutation < mutations && !text.empty(); ++mutation) {
            const auto position = static_cast<std::size_t>(maker.pick(static_cast<int>(text.size())));
            const char byte = inserted[static_cast<std::size_t>(maker.pick(static_cast<int>(inserted.size())))];
            switch (maker.pick(3)) {
            case 0: text.erase(position, 1); break;
            case 1: text.insert(position, 1, byte); break;
            default: text[position] = byte; break;
            }
        }
        // Damage doesn't always make a text invalid, as when one letter of a title changes. So the
        // test asks for the same answer from both parsers, not for a refusal.
        expectSameAsTheDocument(text);
        if (HasFatalFailure()) return;
    }
}

TEST(FirefoxSessionReader, TextsOnTheEdgesOfJsonReadAsTheDocumentDoes) {
    for (const std::string& text : {
             // Texts with a NUL byte are given their length, since a string built from a bare
             // literal would end at the NUL: the object takes 14 bytes, so 15 includes the NUL
             // behind it.
             std::string("\xEF\xBB\xBF{\"windows\":[]}"), std::string("\xEF\xBB{\"windows\":[]}"),
             std::string(R"({"windows":[{"selected":1e400}]})"), std::string(R"({"windows":[{"selected":1e-400}]})"),
             std::string(R"({"windows":[{"tabs":[{"entries":[{"title":"\ud83d"}]}]}]})"),
             std::string(R"({"windows":[{"tabs":[{"entries":[{"title":"\ude00"}]}]}]})"),
             std::string(R"({"windows":[{"tabs":[{"entries":[{"title":"a\u0000b"}]}]}]})"),
             std::string("{\"windows\":[{\"tabs\":[{\"entries\":[{\"title\":\"a\x01\"}]}]}]}"),
             std::string("{\"windows\":[]}\0", 15), std::string("{\"windows\":[]}\0 x", 17),
             std::string("{\"windows\":[]\0}", 15), std::string(R"({"windows":[]} {})"), std::string(R"({"windows":[],})"),
             std::string(R"({"windows":[01]})"), std::string(R"({"windows":[{"selected":-}]})"), std::string("{}"),
             std::string(""), std::string("   "), std::string(R"({"windows":null})"),
             std::string(R"({"windows":[],"windows":[{"isPrivate":true}]})"),
             std::string(R"({"windows":[{"tabs":[{"entries":[{"title":"x"}]}],"tabs":null}]})")}) {
        expectSameAsTheDocument(text);
    }
}

TEST(FirefoxSessionReader, KeepsTheTitleAndAddressOfTheCurrentEntryWithEscapesDecoded) {
    // "index" counts from 1, so 2 selects the second entry and the first must not appear. In a raw
    // string the backslashes reach the parser as they are, leaving the decoding to the reader.
    const auto windows = FirefoxSessionReader::read(
        R"({"windows":[{"tabs":[{"entries":[{"url":"https://a.test/","title":"A"},)"
        R"({"url":"https://b.test/?q=\"x\"","title":"Caf\u00e9 \ud83d\ude00\n"}],"index":2}]}]})");
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(windows->at(0).tabs, (std::vector<SessionTab>{{"Café 😀\n", "https://b.test/?q=\"x\""}}));
}

// Nesting as deep as the text allows, in state the listing skips: checked without recursing.
TEST(FirefoxSessionReader, DeeplyNestedStateIsSkippedWithoutRecursing) {
    // One stack frame per level would mean 200000 frames, enough to exhaust a usual stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const auto windows = FirefoxSessionReader::read(R"({"windows":[{"tabs":[{"formdata":)" + deep +
                                                    R"(,"entries":[{"title":"A","url":"u"}]}]}]})");
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(windows->at(0).tabs, (std::vector<SessionTab>{{"A", "u"}}));
    // The same depth without closing brackets must be refused, not taken as skipped state that
    // ends with the text.
    EXPECT_FALSE(FirefoxSessionReader::read(R"({"windows":[{"tabs":[{"formdata":)" + std::string(200000, '[')).has_value());
    // In pieces of 4096 bytes the brackets span many pieces, so the nesting depth has to carry
    // over from one to the next.
    const auto decoded = readAsDecoded(R"({"windows":[{"tabs":[{"formdata":)" + deep + R"(,"entries":[{"title":"A","url":"u"}]}]}]})", 4096);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->at(0).tabs, (std::vector<SessionTab>{{"A", "u"}}));
}

// A tab far larger than a piece (a page's state of megabytes, a long title) is held whole while it is read.
TEST(FirefoxSessionReader, ATabLargerThanAPieceReadsWhole) {
    const std::string title(300000, 't');
    // "index" comes after the 2000000 bytes of the second entry's state. Until then the reader
    // can't tell which entry is current, so the title of the first, 300 pieces long, must still be
    // at hand when 1 selects it.
    const std::string text = R"({"windows":[{"tabs":[{"entries":[{"title":")" + title + R"(","url":"https://a.test/"},)" +
                             R"({"state":")" + std::string(2000000, 's') + R"(","title":"B","url":"b"}],"index":1}]}]})";
    const auto decoded = readAsDecoded(text, 1000);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->at(0).tabs, (std::vector<SessionTab>{{title, "https://a.test/"}}));
}

}  // namespace
}  // namespace norvale
