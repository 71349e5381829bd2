#include "Foundation/Lz4BlockStream.h"

#include <algorithm>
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
    : input(block.data()), inputSize(static_cast<std::ptrdiff_t>(block.size())), capacity(static_cast<std::ptrdiff_t>(size)),
      far(capacity >= kFarFromEnd) {
    // The library refuses an empty block, and one for an empty output unless it is the single byte 0.
    if (capacity == 0) {
        stage = inputSize == 1 && input[0] == 0 ? Stage::ended : Stage::damaged;
    } else if (inputSize == 0) {
        stage = Stage::damaged;
    }
}

bool Lz4BlockStream::extend(std::size_t& length, std::ptrdiff_t limit, bool before) {
    if (before && read >= limit) return false;
    std::uint8_t byte = 0;
    do {
        if (read >= inputSize) return false;
        byte = input[read++];
        length += byte;
        if (read > limit) return false;
    } while (byte == 255);
    return true;
}

// The checks follow the library's decoder branch by branch: its fast loop while the output is far from its
// end, the shortcut of its careful loop, and the careful checks. They differ in how close to the input's
// end a sequence other than the last may stop, which decides whether some damaged blocks decode.
bool Lz4BlockStream::nextSequence() {
    const auto damaged = [this] {
        stage = Stage::damaged;
        return false;
    };
    if (read >= inputSize) return damaged();
    const std::ptrdiff_t start = made;
    const unsigned token = input[read++];
    std::size_t literalCount = token >> 4;
    std::size_t matchCount = token & 15;

    bool carefulLiterals = false;
    bool shortcut = false;
    if (far) {
        if (literalCount == kLengthEscape) {
            if (!extend(literalCount, inputSize - 15, true)) return damaged();
            const auto count = static_cast<std::ptrdiff_t>(literalCount);
            if (start + count > capacity - 32 || read + count > inputSize - 32) carefulLiterals = true;
        } else if (read > inputSize - 17) {
            carefulLiterals = true;
        }
        if (carefulLiterals) far = false;
    } else if (literalCount != kLengthEscape && read < inputSize - 16 && start <= capacity - 32) {
        shortcut = true;
    } else {
        if (literalCount == kLengthEscape && !extend(literalCount, inputSize - 15, true)) return damaged();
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
        return true;
    }
    literals = input + read;
    literalsLeft = literalCount;
    read += count;
    const std::ptrdiff_t at = start + count;
    offset = static_cast<std::size_t>(input[read]) | static_cast<std::size_t>(input[read + 1]) << 8;
    read += 2;
    const auto reach = static_cast<std::ptrdiff_t>(offset);

    bool carefulMatch = true;
    if (far) {
        if (matchCount == kLengthEscape && !extend(matchCount, inputSize - kLastLiterals + 1, false)) return damaged();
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
        if (matchCount == kLengthEscape && !extend(matchCount, inputSize - kLastLiterals + 1, false)) return damaged();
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

// A match copies forward from `offset` bytes back, so a short offset repeats what it has just written; an
// offset of 0 makes zeros, as the library's decoder does.
void Lz4BlockStream::copyMatch(std::uint8_t* out, std::size_t count) {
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

namespace {

// Copies at least `count` bytes sixteen at a time: up to fifteen more are written (and read) past them.
void wideCopy(std::uint8_t* out, const std::uint8_t* from, std::size_t count) {
    const std::uint8_t* const stop = out + count;
    do {
        std::memcpy(out, from, 16);
        out += 16;
        from += 16;
    } while (out < stop);
}

constexpr std::size_t kWide = 16;

}  // namespace

// Most sequences of a text far from the block's ends are short: up to 14 literals and a match of up to 18
// bytes. While they come, they are checked and copied here at once, with the fast loop's own checks; any
// other sequence is left to `nextSequence`.
std::size_t Lz4BlockStream::shortSequences(std::uint8_t* out, std::size_t room) {
    std::size_t written = 0;
    while (room - written >= 64) {
        const std::uint8_t token = input[read];
        const std::ptrdiff_t literalCount = token >> 4;
        const std::ptrdiff_t matchCount = (token & 15) + kMinimumMatch;
        if (literalCount == 15 || (token & 15) == 15 || read + 1 > inputSize - 17) break;
        const std::ptrdiff_t at = made + literalCount;
        const std::uint8_t* const from = input + read + 1;
        const auto reach = static_cast<std::size_t>(from[literalCount]) | static_cast<std::size_t>(from[literalCount + 1]) << 8;
        if (at + matchCount >= capacity - kFarFromEnd || static_cast<std::ptrdiff_t>(reach) > at || reach < 8) break;
        std::uint8_t* const to = out + written;
        std::memcpy(to, from, 16);
        std::uint8_t* const match = to + literalCount;
        const std::uint8_t* const source = match - reach;
        std::memcpy(match, source, 8);
        std::memcpy(match + 8, source + 8, 8);
        std::memcpy(match + 16, source + 16, 2);
        read += 1 + literalCount + 2;
        made = at + matchCount;
        written += static_cast<std::size_t>(literalCount + matchCount);
    }
    return written;
}

std::size_t Lz4BlockStream::decode(std::uint8_t* out, std::size_t room) {
    std::size_t written = 0;
    while (written < room) {
        if (far && !last && literalsLeft == 0 && matchLeft == 0 && stage == Stage::running) {
            written += shortSequences(out + written, room - written);
        }
        // A sequence that fits with room to spare is copied in wide pieces; what they write past it is
        // written over by what follows, or lies past what this call answers.
        if (literalsLeft + matchLeft + 2 * kWide <= room - written) {
            if (literalsLeft > 0 && literals + literalsLeft + kWide <= input + inputSize) {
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
            copyMatch(out + written, piece);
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
