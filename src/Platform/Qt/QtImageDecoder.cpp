#include "Platform/Qt/QtImageDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace norvale {

namespace {

// Megabytes the reader may allocate for one picture: a 512-pixel square takes one.
constexpr int kAllocationLimit = 4;

}  // namespace

std::optional<Image> QtImageDecoder::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxBytes) return std::nullopt;
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimit);
    // The declared size is checked before decoding, so a header that promises a huge picture costs nothing.
    QSize declared = reader.size();
    if (declared.isValid() && (declared.width() > kMaxSide || declared.height() > kMaxSide)) return std::nullopt;

    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > kMaxSide || picture.height() > kMaxSide) return std::nullopt;
    picture = picture.convertToFormat(QImage::Format_ARGB32);

    Image image{.width = picture.width(), .height = picture.height(), .name = "site icon"};
    image.argb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int row = 0; row < picture.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        image.argb.insert(image.argb.end(), line, line + picture.width());
    }
    return image;
}

}  // namespace norvale
