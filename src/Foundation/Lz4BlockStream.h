#pragma once

// Decodes one LZ4 block a piece at a time, so that a reader can take the text as it comes and never holds
// all of it. It accepts exactly the blocks that liblz4's bounds-checked decoder (`LZ4_decompress_safe`
// with the announced size as the output's room) accepts and makes the same bytes: its rules on where a
// block may end are the library's own, not only the format's.
//
// Each call writes after the bytes of the previous one; a match reaches back up to `kHistory` bytes, so
// the caller keeps that many of the last bytes it was given (or all of them) right before where it asks
// for more.
//
// The block may also come a part at a time (from a file, say): the stream then keeps a window of it, from
// the first byte it still reads, and asks for more as it needs them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace norvale {

class Lz4BlockStream {
public:
    // How far back a match may reach.
    static constexpr std::size_t kHistory = 65536;

    Lz4BlockStream(std::span<const std::uint8_t> block, std::size_t size);

    // Fills up to `room` bytes at `out` with the block's next bytes, answering how many; none when it has
    // no more to give (the block's end, or a failure the giver keeps).
    using Fill = std::function<std::size_t(std::uint8_t* out, std::size_t room)>;
    static constexpr std::size_t kInputPiece = std::size_t{256} << 10;

    // A block of `blockSize` bytes given by `fill`, asked for about `piece` bytes at a time.
    Lz4BlockStream(std::size_t blockSize, std::size_t size, Fill fill, std::size_t piece = kInputPiece);

    // Writes up to `room` more bytes at `out`, which follows the bytes decoded so far; answers how many.
    // None once the block has ended or turned out damaged.
    std::size_t decode(std::uint8_t* out, std::size_t room);

    // Whether the block ended well (its last literals ran up to its last byte), and then how many bytes
    // it made, which may be fewer than announced. Known once `decode` answers none.
    bool ended() const { return stage == Stage::ended; }
    std::size_t produced() const { return static_cast<std::size_t>(made); }
    // Whether the giver ran out before the block's end, so that how the block decodes isn't known.
    bool starved() const { return hungry; }

private:
    enum class Stage { running, ended, damaged };

    void begin();
    // Reads the next sequence's header and checks it as the library does; false when the block ends or is
    // damaged.
    bool nextSequence();
    // A length's extension bytes; false when they run past `limitFromEnd` bytes before the block's end
    // (checked first with `before`).
    bool extend(std::size_t& length, std::ptrdiff_t limitFromEnd, bool before);
    // Makes the block's bytes up to `through` (counted as `read` is) stand in the window; false when the
    // giver has none to give.
    bool resident(std::ptrdiff_t through) { return through <= inputResident || refill(through); }
    bool refill(std::ptrdiff_t through);
    std::size_t fastSequences(std::uint8_t* out, std::size_t room);

    // The block, or the window of it, from its first byte the stream still reads; places in it (`read`,
    // the sizes) count from there.
    const std::uint8_t* input;
    std::ptrdiff_t inputSize;
    std::ptrdiff_t inputResident;
    std::ptrdiff_t capacity;  // the announced size
    std::ptrdiff_t read = 0;  // input bytes read
    std::ptrdiff_t made = 0;  // output bytes decided (literals and matches pending included)
    // The library decodes far from the output's end with looser checks on the input's end; once it comes
    // near the end it keeps to the strict ones.
    bool far;
    Stage stage = Stage::running;

    // What the current sequence still has to write.
    const std::uint8_t* literals = nullptr;
    std::size_t literalsLeft = 0;
    std::size_t matchLeft = 0;
    std::size_t offset = 0;
    bool last = false;

    // When the block comes a part at a time.
    Fill fill;
    std::size_t piece = 0;
    std::unique_ptr<std::uint8_t[]> window;
    std::size_t windowSize = 0;
    bool hungry = false;
};

}  // namespace norvale
