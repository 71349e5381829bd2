/*
 * Checks that `QtImageDecoder` turns site icon bytes into pixels and refuses bytes that are no
 * usable icon. The inputs come from three places: a PNG read out of a Chromium favicon database
 * fixture, an icon file assembled field by field, and a bare PNG header with huge dimensions. The
 * small `put` helpers append integers in the byte order each format wants, little-endian for icon
 * files and big-endian for PNG.
 */
#include "Browsers/FaviconReader.h"
#include "Platform/Qt/QtImageDecoder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>

namespace norvale {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32le(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void put16le(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32be(Bytes& bytes, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The CRC-32 that PNG chunks carry, over the bytes from `from` to the end, worked out bit by bit
// without a table.
std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An icon file as sites serve "/favicon.ico": one 16-pixel bitmap of one colour with its mask.
Bytes icoFile(std::uint32_t argb) {
    Bytes bytes;
    put16le(bytes, 0);
    put16le(bytes, 1);
    put16le(bytes, 1);
    bytes.insert(bytes.end(), {16, 16, 0, 0});
    put16le(bytes, 1);
    put16le(bytes, 32);
    // The size of the image data: a 40-byte header, 1024 bytes of pixels and 64 of mask, 1128 in
    // all. It must match what is appended below.
    put32le(bytes, 40 + 16 * 16 * 4 + 16 * 4);
    // The image data starts after the 6-byte file header and the single 16-byte directory entry.
    put32le(bytes, 22);
    put32le(bytes, 40);
    put32le(bytes, 16);
    put32le(bytes, 32);  // the colour bitmap and the mask, stacked
    put16le(bytes, 1);
    put16le(bytes, 32);
    for (int i = 0; i < 6; ++i) put32le(bytes, 0);
    for (int pixel = 0; pixel < 16 * 16; ++pixel) put32le(bytes, argb);
    // One mask bit per pixel, with each row of 16 bits padded to 4 bytes; zero bits leave the
    // pixels showing.
    bytes.insert(bytes.end(), 16 * 4, 0);
    return bytes;
}

// A PNG header that promises a picture far larger than any icon.
Bytes giantPngHeader() {
    Bytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put32be(bytes, 13);
    // The checksum covers the chunk's type and data but not its length, so the start is noted
    // after the length is written.
    std::size_t chunk = bytes.size();
    bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
    put32be(bytes, 100000);
    put32be(bytes, 100000);
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    put32be(bytes, crc32(bytes, chunk));
    return bytes;
}

Bytes realPng() {
    sqlite3* database = nullptr;
    std::string uri = FaviconReader::databaseURI(std::string(NORVALE_FIXTURES) + "/chromium/Favicons");
    Bytes bytes;
    if (sqlite3_open_v2(uri.c_str(), &database, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(database, "SELECT image_data FROM favicon_bitmaps WHERE width = 32", -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // The blob belongs to the statement and is gone once that is finalized, so its bytes
            // are copied out first.
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 0));
            bytes.assign(data, data + sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    // Closing comes after the statement is finalized, since SQLite refuses to close a connection
    // with one still open. It also runs when opening failed, as a handle may exist even then.
    sqlite3_close(database);
    return bytes;
}

TEST(SiteIconDecoding, TheIconChromiumStoredDecodesToItsPixels) {
    auto image = QtImageDecoder::decode(realPng());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    ASSERT_EQ(image->argb.size(), 32u * 32u);
    EXPECT_EQ(image->argb[0], 0xFF2828C8u);
}

TEST(SiteIconDecoding, AnIconFileDecodes) {
    auto image = QtImageDecoder::decode(icoFile(0xFF10A040));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->argb.at(0), 0xFF10A040u);
}

TEST(SiteIconDecoding, BytesThatAreNoIconAreRefused) {
    Bytes png = realPng();
    // With no bytes from the fixture, the "half a PNG" case would be empty too and pass without
    // testing anything.
    ASSERT_FALSE(png.empty());
    Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    std::string html = "<!doctype html><title>Not found</title>";
    Bytes oversized = png;
    // One byte over the limit, with the intact PNG still at the front, so the size is what tells
    // this case from a picture that decodes.
    oversized.resize(QtImageDecoder::kMaxBytes + 1, 0);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases{
        {"empty", {}},
        {"an HTML page", Bytes(html.begin(), html.end())},
        {"half a PNG", truncated},
        {"a header promising a giant picture", giantPngHeader()},
        {"more bytes than an icon has", oversized},
    };
    for (const auto& c : cases) EXPECT_FALSE(QtImageDecoder::decode(c.bytes)) << c.name;
}

}  // namespace
}  // namespace norvale
