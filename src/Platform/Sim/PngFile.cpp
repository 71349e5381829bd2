/*
 * Builds a whole PNG in memory from an image's ARGB pixels. encode first lays the pixels out as
 * rows of bytes, then wraps those in a zlib stream of stored blocks closed by a checksum, and last
 * writes the signature and the three chunks. chunk frames each piece with its length and CRC, and
 * bigEndian writes the numbers that PNG and zlib want with the high byte first.
 */
#include "Platform/Sim/PngFile.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace norvale::sim {

namespace {

// The most a stored deflate block holds.
constexpr std::size_t kBlock = 65535;

// The CRC-32 remainder of every byte value, worked out on the first call and kept, so that chunk
// can take a byte per step instead of a bit.
const std::array<std::uint32_t, 256>& crcTable() {
    static const auto table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Shifts one bit out and mixes in the reflected polynomial when that bit was set. For
            // n = 128, seven shifts bring it down to 1 and the eighth gives 0xedb88320.
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    return table;
}

// The cast keeps the low eight bits of each shift, so 0x01020304 goes out as 01 02 03 04.
void bigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    bigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written: the CRC covers the type and the data but not the length,
    // and the length counts the data alone.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t at = start; at < out.size(); ++at) crc = crcTable()[(crc ^ out[at]) & 0xff] ^ (crc >> 8);
    bigEndian(out, crc ^ 0xffffffffu);
}

}  // namespace

// Negative sizes count as zero, and a pixel array shorter than width times height is filled up
// with transparent black instead of being read past its end.
std::vector<std::uint8_t> PngFile::encode(const Image& image) {
    const auto width = static_cast<std::uint32_t>(std::max(image.width, 0));
    const auto height = static_cast<std::uint32_t>(std::max(image.height, 0));
    // Each row: filter type 0 (none), then red, green, blue and alpha of every pixel.
    std::vector<std::uint8_t> rows;
    // One filter byte and four bytes a pixel: a 2 by 2 image takes (2 * 4 + 1) * 2 = 18 bytes.
    // Widening first keeps the product from wrapping at 32 bits.
    rows.reserve((std::size_t(width) * 4 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            const std::uint32_t argb = at < image.argb.size() ? image.argb[at] : 0;
            // Alpha sits in the top byte of a pixel but goes last in the file: 0xff112233 becomes
            // 11 22 33 ff.
            rows.insert(rows.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                     static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }

    std::vector<std::uint8_t> zlib{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so even empty rows produce the final block a deflate stream
    // must have. 70000 bytes make a block of 65535 and one of 4465, and only the second is marked
    // last.
    do {
        const std::size_t length = std::min(kBlock, rows.size() - at);
        const bool last = at + length == rows.size();
        zlib.push_back(last ? 1 : 0);
        // Here the low byte comes first, unlike elsewhere in the file, and the length is followed
        // by its complement: 18 gives 12 00 ed ff.
        zlib.insert(zlib.end(), {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                 static_cast<std::uint8_t>(~length), static_cast<std::uint8_t>(~length >> 8)});
        zlib.insert(zlib.end(), rows.begin() + static_cast<std::ptrdiff_t>(at),
                    rows.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < rows.size());
    // Adler-32 over the rows alone, without the block headers. Reducing at every step keeps both
    // sums under 65521, so each fits its half of the 32-bit result.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    bigEndian(zlib, b << 16 | a);

    std::vector<std::uint8_t> header;
    bigEndian(header, width);
    bigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, colour with alpha, no interlace

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", zlib);
    chunk(file, "IEND", {});
    return file;
}

}  // namespace norvale::sim
