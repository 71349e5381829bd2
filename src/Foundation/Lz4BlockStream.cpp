#include "Foundation/Lz4BlockStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace norvale {

namespace {

// The library's distances from the ends of input and output, by the names it gives them.
constexpr std::ptrdiff_t kFarFromEnd = 64;         // FASTLOOP_SAFE_DISTANCE
constexpr std::ptrdiff_t kLastMatchStart = 12;     // MFLIMIT
constexpr std::ptrdiff_t kLastLiterals = 5;        // LASTLITERALS
constexpr std::ptrdiff_t kMinimumMatch = 4;        // MINMATCH
constexpr std::size_t kLengthEscape = 15;          // RUN_MASK and ML_MASK

}  // namespace

Lz4BlockStream::Lz4BlockStream(std::span<const std::uint8_t> block, std::size_t size)
    : input(block.data()), inputSize(static_cast<std::ptrdiff_t>(block.size())), inputResident(inputSize),
      capacity(static_cast<std::ptrdiff_t>(size)), far(capacity >= kFarFromEnd) {
    begin();
}

Lz4BlockStream::Lz4BlockStream(std::size_t blockSize, std::size_t size, Fill fill, std::size_t piece)
    : input(nullptr), inputSize(static_cast<std::ptrdiff_t>(blockSize)), inputResident(0), capacity(static_cast<std::ptrdiff_t>(size)),
      far(capacity >= kFarFromEnd), fill(std::move(fill)), piece(std::max<std::size_t>(piece, 1)) {
    begin();
}

void Lz4BlockStream::begin() {
    // The library refuses an empty block, and one for an empty output unless it is the single byte 0.
    if (capacity == 0) {
        stage = inputSize == 1 && resident(1) && input[0] == 0 ? Stage::ended : Stage::damaged;
    } else if (inputSize == 0) {
        stage = Stage::damaged;
    }
}

bool Lz4BlockStream::refill(std::ptrdiff_t through) {
    if (!fill || through > inputSize) return false;
    // Bytes before the first one still read (the pending literals, else the next sequence) are dropped.
    std::ptrdiff_t keep = read;
    if (literalsLeft > 0) keep = std::min(keep, static_cast<std::ptrdiff_t>(literals - input));
    const std::ptrdiff_t target = std::min(inputSize, through + static_cast<std::ptrdiff_t>(piece));
    const auto standing = static_cast<std::size_t>(inputResident - keep);
    const auto needed = static_cast<std::size_t>(target - keep);
    if (needed > windowSize) {
        windowSize = std::max(needed, windowSize * 2);
        auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(windowSize);
        if (standing > 0) std::memcpy(larger.get(), input + keep, standing);
        window = std::move(larger);
    } else if (keep > 0 && standing > 0) {
        std::memmove(window.get(), input + keep, standing);
    }
    if (literalsLeft > 0) literals = window.get() + (literals - input - keep);
    input = window.get();
    read -= keep;
    inputSize -= keep;
    inputResident = static_cast<std::ptrdiff_t>(standing);
    while (inputResident < target - keep) {
        const std::size_t got = fill(window.get() + inputResident, static_cast<std::size_t>(target - keep - inputResident));
        if (got == 0) break;
        inputResident += static_cast<std::ptrdiff_t>(std::min(got, static_cast<std::size_t>(target - keep - inputResident)));
    }
    if (inputResident >= through - keep) return true;
    hungry = true;
    return false;
}

bool Lz4BlockStream::extend(std::size_t& length, std::ptrdiff_t limitFromEnd, bool before) {
    // The limit is counted from the block's end each time: making bytes resident may move the window,
    // and with it where places in the block are counted from.
    if (before && read >= inputSize - limitFromEnd) return false;
    std::uint8_t byte = 0;
    do {
        if (read >= inputSize || !resident(read + 1)) return false;
        byte = input[read++];
        length += byte;
        if (read > inputSize - limitFromEnd) return false;
    } while (byte == 255);
    return true;
}

// The checks follow the library's decoder branch by branch: its fast loop while the output is far from its
// end, the shortcut of its careful loop, and the careful checks. They differ in how close to the input's
// end a sequence other than the last may stop, which decides whether some damaged blocks decode.
bool Lz4BlockStream::nextSequence() {
    // Nothing of a damaged sequence is written, so what a damaged block makes doesn't depend on how much
    // was asked for at a time.
    const auto damaged = [this] {
        stage = Stage::damaged;
        literalsLeft = 0;
        matchLeft = 0;
        return false;
    };
    if (read >= inputSize || !resident(read + 1)) return damaged();
    const std::ptrdiff_t start = made;
    const unsigned token = input[read++];
    std::size_t literalCount = token >> 4;
    std::size_t matchCount = token & 15;

    bool carefulLiterals = false;
    bool shortcut = false;
    if (far) {
        if (literalCount == kLengthEscape) {
            if (!extend(literalCount, 15, true)) return damaged();
            const auto count = static_cast<std::ptrdiff_t>(literalCount);
            if (start + count > capacity - 32 || read + count > inputSize - 32) carefulLiterals = true;
        } else if (read > inputSize - 17) {
            carefulLiterals = true;
        }
        if (carefulLiterals) far = false;
    } else if (literalCount != kLengthEscape && read < inputSize - 16 && start <= capacity - 32) {
        shortcut = true;
    } else {
        if (literalCount == kLengthEscape && !extend(literalCount, 15, true)) return damaged();
        carefulLiterals = true;
    }

    const auto count = static_cast<std::ptrdiff_t>(literalCount);
    if (carefulLiterals && (start + count > capacity - kLastMatchStart || read + count > inputSize - (2 + 1 + kLastLiterals))) {
        // Only the last sequence comes this close to an end: it must end the block and fit the output.
        if (read + count != inputSize || start + count > capacity) return damaged();
        literals = input + read;
        literalsLeft = literalCount;
        read += count;
        made = start + count;
        last = true;
        return resident(read) || damaged();
    }
    literals = input + read;
    literalsLeft = literalCount;
    read += count;
    if (!resident(read + 2)) return damaged();
    const std::ptrdiff_t at = start + count;
    offset = static_cast<std::size_t>(input[read]) | static_cast<std::size_t>(input[read + 1]) << 8;
    read += 2;
    const auto reach = static_cast<std::ptrdiff_t>(offset);

    bool carefulMatch = true;
    if (far) {
        if (matchCount == kLengthEscape && !extend(matchCount, kLastLiterals - 1, false)) return damaged();
        matchCount += kMinimumMatch;
        if (at + static_cast<std::ptrdiff_t>(matchCount) >= capacity - kFarFromEnd) {
            far = false;
        } else {
            if (reach > at) return damaged();
            carefulMatch = false;
        }
    } else if (shortcut && matchCount != kLengthEscape && offset >= 8 && reach <= at) {
        matchCount += kMinimumMatch;
        carefulMatch = false;
    } else {
        if (matchCount == kLengthEscape && !extend(matchCount, kLastLiterals - 1, false)) return damaged();
        matchCount += kMinimumMatch;
    }
    if (carefulMatch) {
        if (reach > at) return damaged();
        // The last bytes of a block are literals.
        const std::ptrdiff_t after = at + static_cast<std::ptrdiff_t>(matchCount);
        if (after > capacity - kLastMatchStart && after > capacity - kLastLiterals) return damaged();
    }
    matchLeft = matchCount;
    made = at + static_cast<std::ptrdiff_t>(matchCount);
    return true;
}

namespace {

// A match copies forward from `offset` bytes back, so a short offset repeats what it has just written; an
// offset of 0 makes zeros, as the library's decoder does.
void repeat(std::uint8_t* out, std::size_t count, std::size_t offset) {
    if (offset == 0) {
        std::memset(out, 0, count);
        return;
    }
    if (offset >= count) {
        std::memcpy(out, out - offset, count);
        return;
    }
    // What is written repeats every `offset` bytes, so each copy may take twice as much as the one before.
    std::size_t step = offset;
    while (count > 0) {
        const std::size_t piece = std::min(step, count);
        std::memcpy(out, out - step, piece);
        out += piece;
        count -= piece;
        step *= 2;
    }
}

constexpr std::size_t kWide = 16;

// Copies at least `count` bytes sixteen at a time: up to fifteen more are written (and read) past them.
// A match may copy this way from `kWide` bytes back or more.
void wideCopy(std::uint8_t* out, const std::uint8_t* from, std::size_t count) {
    const std::uint8_t* const stop = out + count;
    do {
        std::memcpy(out, from, kWide);
        out += kWide;
        from += kWide;
    } while (out < stop);
}

// The same eight at a time, for a match from eight to fifteen bytes back: up to seven more are written.
void narrowCopy(std::uint8_t* out, const std::uint8_t* from, std::size_t count) {
    const std::uint8_t* const stop = out + count;
    do {
        std::memcpy(out, from, 8);
        out += 8;
        from += 8;
    } while (out < stop);
}

// The room a whole sequence needs beyond its own bytes for the wide copies' overshoot.
constexpr std::ptrdiff_t kOvershoot = 32;

}  // namespace

// While the output is far from the block's end, sequences are decoded here whole, one after the other,
// with the library's fast-loop checks and the state kept in locals: as long as each sequence fits this
// call's room with the wide copies' overshoot to spare and meets none of the conditions that move the
// library to its careful checks. A sequence that doesn't is left untouched for `nextSequence`, which
// decides it as the library does (the careful checks, or the block damaged); bytes this loop wrote for it
// lie past what it answers and are written again.
std::size_t Lz4BlockStream::fastSequences(std::uint8_t* out, std::size_t room) {
    if (room < static_cast<std::size_t>(kFarFromEnd)) return 0;
    // Members kept in locals: the copies write through byte pointers, which could alias them.
    const std::uint8_t* const in = input;
    const std::ptrdiff_t inputEnd = inputSize;
    const std::ptrdiff_t outputEnd = capacity;
    std::ptrdiff_t ip = read;
    std::ptrdiff_t op = made;
    std::uint8_t* to = out;
    std::uint8_t* const stop = out + room;
    // A sequence is taken here only when all its bytes stand in the window; else `nextSequence` takes it.
    const std::ptrdiff_t standing = inputResident;
    const std::ptrdiff_t lastStart = standing == inputEnd ? PTRDIFF_MAX : standing - kFarFromEnd;
    std::uint8_t* const lastOut = stop - kFarFromEnd;
    // A length's extension bytes, by the library's rule; false when they run past `limit`.
    const auto extended = [&](std::ptrdiff_t& at, std::size_t& length, std::ptrdiff_t limit, bool before) {
        if (before && at >= limit) return false;
        std::uint8_t byte = 0;
        do {
            if (at >= standing) return false;
            byte = in[at++];
            length += byte;
            if (at > limit) return false;
        } while (byte == 255);
        return true;
    };
    while (to <= lastOut && ip <= lastStart) {
        const unsigned token = in[ip];
        std::ptrdiff_t at = ip + 1;
        std::size_t literalCount = token >> 4;
        if (literalCount == kLengthEscape) {
            if (!extended(at, literalCount, inputEnd - 15, true)) break;
            const auto count = static_cast<std::ptrdiff_t>(literalCount);
            if (op + count > outputEnd - 32 || at + count > inputEnd - 32 || at + count + kOvershoot > standing ||
                count + kOvershoot > stop - to) {
                break;
            }
            wideCopy(to, in + at, literalCount);
        } else {
            if (at > inputEnd - 17) break;
            std::memcpy(to, in + at, kWide);
        }
        const auto literalLength = static_cast<std::ptrdiff_t>(literalCount);
        at += literalLength;
        const std::ptrdiff_t matchAt = op + literalLength;
        std::uint8_t* const match = to + literalLength;
        const std::size_t reach = static_cast<std::size_t>(in[at]) | static_cast<std::size_t>(in[at + 1]) << 8;
        at += 2;
        std::size_t matchCount = token & 15;
        if (matchCount == kLengthEscape && !extended(at, matchCount, inputEnd - kLastLiterals + 1, false)) break;
        matchCount += kMinimumMatch;
        const auto matchLength = static_cast<std::ptrdiff_t>(matchCount);
        if (matchAt + matchLength >= outputEnd - kFarFromEnd || static_cast<std::ptrdiff_t>(reach) > matchAt ||
            matchLength + kOvershoot > stop - match) {
            break;
        }
        if (reach >= kWide) {
            wideCopy(match, match - reach, matchCount);
        } else if (reach >= 8) {
            narrowCopy(match, match - reach, matchCount);
        } else {
            repeat(match, matchCount, reach);
        }
        ip = at;
        op = matchAt + matchLength;
        to = match + matchLength;
    }
    read = ip;
    made = op;
    return static_cast<std::size_t>(to - out);
}

std::size_t Lz4BlockStream::decode(std::uint8_t* out, std::size_t room) {
    std::size_t written = 0;
    while (written < room) {
        if (far && !last && literalsLeft == 0 && matchLeft == 0 && stage == Stage::running) {
            // A window kept full enough for the fast loop to run long.
            const auto quarter = static_cast<std::ptrdiff_t>(piece / 4);
            if (fill && inputResident < inputSize && inputResident - read < quarter) refill(std::min(inputSize, read + quarter));
            written += fastSequences(out + written, room - written);
        }
        // A sequence that fits with room to spare is copied in wide pieces; what they write past it is
        // written over by what follows, or lies past what this call answers.
        if (literalsLeft + matchLeft + 2 * kWide <= room - written) {
            if (literalsLeft > 0 && literals + literalsLeft + kWide <= input + inputResident) {
                wideCopy(out + written, literals, literalsLeft);
                literals += literalsLeft;
                written += literalsLeft;
                literalsLeft = 0;
            }
            if (literalsLeft == 0 && matchLeft > 0 && offset >= kWide) {
                wideCopy(out + written, out + written - offset, matchLeft);
                written += matchLeft;
                matchLeft = 0;
            }
        }
        if (literalsLeft > 0) {
            const std::size_t piece = std::min(literalsLeft, room - written);
            std::memcpy(out + written, literals, piece);
            literals += piece;
            literalsLeft -= piece;
            written += piece;
            continue;
        }
        if (matchLeft > 0) {
            const std::size_t piece = std::min(matchLeft, room - written);
            repeat(out + written, piece, offset);
            matchLeft -= piece;
            written += piece;
            continue;
        }
        if (stage != Stage::running) break;
        if (last) {
            stage = Stage::ended;
            break;
        }
        if (!nextSequence()) break;
    }
    return written;
}

}  // namespace norvale
