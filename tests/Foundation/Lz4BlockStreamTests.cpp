#include "Foundation/Lz4BlockStream.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace norvale {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What liblz4's bounds-checked decoder makes of a block for an output of `size` bytes: the bytes, or
// nothing when it refuses the block.
std::optional<Bytes> library(const Bytes& block, std::size_t size) {
    Bytes out(size + 64);
    const int made = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                         static_cast<int>(block.size()), static_cast<int>(size));
    if (made < 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(made));
    return out;
}

// The stream's reading of the same, asking for pieces of the sizes `pieces` picks: the bytes it made, up to
// its end or up to the sequence it found damaged, and whether it ended well.
struct Streamed {
    Bytes bytes;
    bool ended = false;
    bool operator==(const Streamed&) const = default;
};

template <typename Pieces>
Streamed streamed(Lz4BlockStream& stream, std::size_t size, Pieces&& pieces) {
    Bytes out(size + 1);
    std::size_t filled = 0;
    while (true) {
        const std::size_t room = std::min(pieces(), out.size() - filled);
        const std::size_t got = stream.decode(out.data() + filled, room);
        filled += got;
        if (got == 0 && (room > 0 || filled == out.size())) break;
    }
    out.resize(filled);
    if (stream.ended()) {
        EXPECT_EQ(stream.produced(), filled);
    }
    return {out, stream.ended()};
}

template <typename Pieces>
Streamed streamed(const Bytes& block, std::size_t size, Pieces&& pieces) {
    Lz4BlockStream stream(block, size);
    return streamed(stream, size, pieces);
}

Bytes compressed(const std::string& text) {
    Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    const int size = LZ4_compress_default(text.data(), reinterpret_cast<char*>(block.data()), static_cast<int>(text.size()),
                                          static_cast<int>(block.size()));
    block.resize(static_cast<std::size_t>(size));
    return block;
}

// Texts that compress into every kind of sequence: long literal runs, long matches, short offsets that
// repeat what was just written, and sizes on both sides of the decoder's distances from the end.
class TextMaker {
public:
    explicit TextMaker(unsigned seed) : random(seed) {}

    std::string text(std::size_t longest) {
        std::string out;
        const std::size_t length = pick(5) == 0 ? pick(80) : pick(3) == 0 ? pick(longest) : pick(4000);
        while (out.size() < length) {
            switch (pick(5)) {
            case 0: out.append(pick(300) + 1, static_cast<char>('a' + pick(3))); break;
            case 1: for (std::size_t i = pick(400) + 1; i > 0; --i) out.push_back(static_cast<char>(pick(256))); break;
            case 2: if (!out.empty()) out += out.substr(pick(out.size()), pick(500) + 1); break;
            case 3: out += "{\"url\":\"https://site.example/\",\"title\":\"Page\"},"; break;
            default: { const std::string unit = out.substr(out.size() - std::min(out.size(), pick(7) + 1)); for (int i = 0; i < 20; ++i) out += unit; } break;
            }
        }
        out.resize(length);
        return out;
    }

    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

private:
    std::mt19937 random;
};

// The library's verdict, and its bytes when it decodes the block; however the block is asked for or given,
// the stream makes the same bytes up to the same point.
void expectSameAsTheLibrary(const Bytes& block, std::size_t size, TextMaker& maker) {
    const auto expected = library(block, size);
    const auto whole = streamed(block, size, [&] { return size + 1; });
    ASSERT_EQ(whole.ended, expected.has_value()) << "block of " << block.size() << " bytes for " << size;
    if (expected) {
        ASSERT_EQ(whole.bytes, *expected);
    }
    const auto anySize = [&] { return maker.pick(3) == 0 ? maker.pick(4) + 1 : maker.pick(70000) + 1; };
    ASSERT_EQ(streamed(block, size, anySize), whole) << "block of " << block.size() << " bytes for " << size << ", asked in pieces";
    // The block given a part at a time, in parts of any size, with a window of any size.
    std::size_t given = 0;
    Lz4BlockStream parts(
        block.size(), size,
        [&](std::uint8_t* out, std::size_t room) {
            const std::size_t count = std::min({room, block.size() - given, maker.pick(3) == 0 ? maker.pick(5) + 1 : maker.pick(5000) + 1});
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(given), count, out);
            given += count;
            return count;
        },
        maker.pick(2) == 0 ? maker.pick(100) + 1 : maker.pick(300000) + 1);
    const auto got = streamed(parts, size, anySize);
    ASSERT_EQ(got, whole) << "block of " << block.size() << " bytes for " << size << ", given in parts";
    EXPECT_FALSE(parts.starved());
}

TEST(Lz4BlockStream, DecodesWhatTheLibraryDecodesInPiecesOfAnySize) {
    TextMaker maker(20261227);
    for (int round = 0; round < 1500; ++round) {
        const std::string text = maker.text(300000);
        if (text.empty()) continue;
        const Bytes block = compressed(text);
        expectSameAsTheLibrary(block, text.size(), maker);
        if (HasFatalFailure()) return;
        // An announced size other than the real one: the block ends short, or runs past the room.
        const std::size_t other = maker.pick(2) == 0 ? text.size() + maker.pick(80) : maker.pick(text.size() + 1);
        expectSameAsTheLibrary(block, other, maker);
        if (HasFatalFailure()) return;
    }
}

// Damaged blocks: bytes changed, dropped or added anywhere, the block cut short or run on; the library's
// verdict decides, and with it the count of bytes the failure reports.
TEST(Lz4BlockStream, RefusesWhatTheLibraryRefuses) {
    TextMaker maker(7);
    for (int round = 0; round < 20000; ++round) {
        std::string text = maker.text(4000);
        if (text.empty()) text = "x";
        Bytes block = compressed(text);
        const std::size_t mutations = maker.pick(3) + 1;
        for (std::size_t mutation = 0; mutation < mutations && block.size() > 1; ++mutation) {
            // Most damage lands near the end, where the decoder's rules differ.
            const std::size_t position = maker.pick(2) == 0 ? block.size() - 1 - maker.pick(std::min<std::size_t>(block.size(), 40))
                                                           : maker.pick(block.size());
            const auto byte = static_cast<std::uint8_t>(maker.pick(4) == 0 ? 0xFF : maker.pick(256));
            switch (maker.pick(4)) {
            case 0: block.erase(block.begin() + static_cast<std::ptrdiff_t>(position)); break;
            case 1: block.insert(block.begin() + static_cast<std::ptrdiff_t>(position), byte); break;
            case 2: block.resize(position + 1); break;
            default: block[position] = byte; break;
            }
        }
        const std::size_t size = maker.pick(3) == 0 ? maker.pick(text.size() + 100) + 1 : text.size();
        expectSameAsTheLibrary(block, size, maker);
        if (HasFatalFailure()) return;
    }
}

TEST(Lz4BlockStream, ReadsRandomBytesAsTheLibraryDoes) {
    TextMaker maker(99);
    for (int round = 0; round < 200000; ++round) {
        Bytes block(maker.pick(40) + 1);
        // Runs of 255 make long length extensions, which the window may move in the middle of.
        for (auto& byte : block) byte = static_cast<std::uint8_t>(maker.pick(5) == 0 ? 0 : maker.pick(3) == 0 ? 255 : maker.pick(256));
        expectSameAsTheLibrary(block, maker.pick(200) + 1, maker);
        if (HasFatalFailure()) return;
    }
}

// A match length whose extension runs up to the bytes the block must end with: the window moves while the
// extension is read, and its limit still counts from the block's end.
TEST(Lz4BlockStream, AWindowMovingInsideALengthKeepsItsLimit) {
    Bytes block{0xFF, 0x09};
    block.resize(block.size() + 24, 'a');
    block.insert(block.end(), {0x00, 0x00});
    block.resize(block.size() + 64, 0xFF);
    block.insert(block.end(), {0x3F, 0xFF, 0xFF, 0x61});
    ASSERT_FALSE(library(block, 65536).has_value());
    TextMaker maker(5);
    for (std::size_t piece = 1; piece <= block.size(); ++piece) {
        std::size_t given = 0;
        Lz4BlockStream parts(block.size(), 65536, [&](std::uint8_t* out, std::size_t room) {
            const std::size_t count = std::min({room, block.size() - given, piece});
            std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(given), count, out);
            given += count;
            return count;
        }, piece);
        const auto got = streamed(parts, 65536, [] { return std::size_t{4096}; });
        EXPECT_FALSE(got.ended) << "window of " << piece;
        EXPECT_TRUE(got.bytes.empty()) << "window of " << piece;
    }
    expectSameAsTheLibrary(block, 65536, maker);
}

// A giver that stops short leaves the block undecided, not decoded nor damaged by what it holds.
TEST(Lz4BlockStream, AGiverThatRunsOutStarvesTheStream) {
    TextMaker maker(3);
    const std::string text = maker.text(300000) + std::string(5000, 'x');
    const Bytes block = compressed(text);
    std::size_t given = 0;
    Lz4BlockStream stream(block.size(), text.size(), [&](std::uint8_t* out, std::size_t room) {
        const std::size_t count = std::min(room, block.size() / 2 - given);
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(given), count, out);
        given += count;
        return count;
    }, 1000);
    EXPECT_FALSE(streamed(stream, text.size(), [] { return std::size_t{4096}; }).ended);
    EXPECT_TRUE(stream.starved());
    EXPECT_LT(stream.produced(), text.size());
}

TEST(Lz4BlockStream, AnOffsetOfZeroWritesZerosAndOneReachingBeforeTheStartIsRefused) {
    // A token of no literals and a match of 4, offset 0, then the five last literals.
    const Bytes zero{0x00, 0x00, 0x00, 0x50, 'a', 'b', 'c', 'd', 'e'};
    TextMaker maker(1);
    expectSameAsTheLibrary(zero, 9, maker);
    const Bytes before{0x10, 'x', 0x02, 0x00, 0x50, 'a', 'b', 'c', 'd', 'e'};
    EXPECT_FALSE(library(before, 10).has_value());
    expectSameAsTheLibrary(before, 10, maker);
}

}  // namespace
}  // namespace norvale
