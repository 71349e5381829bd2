#include "Platform/Qt/Font.h"

#include <QGuiApplication>
#include <QScreen>

namespace norvale {

namespace {
QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::ultraLight: return QFont::ExtraLight;
    case FontWeight::thin: return QFont::Thin;
    case FontWeight::light: return QFont::Light;
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    case FontWeight::black: return QFont::Black;
    }
    return QFont::Normal;
}

// Qt sizes fonts in points of 1/72 inch against the screen's logical resolution; the views' sizes are
// macOS points, which are device-independent pixels. Qt rounds the resulting pixel size to a whole pixel,
// so 12.5-point text is drawn and measured at 13.
double logicalDpi() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->logicalDotsPerInchY();
    return 96;
}
}  // namespace

double Font::pointSize(TextStyle style) {
    switch (style) {
    case TextStyle::body: return 13;
    case TextStyle::callout: return 12;
    case TextStyle::subheadline: return 11;
    case TextStyle::caption: return 10;
    case TextStyle::caption2: return 10;
    case TextStyle::title3: return 15;
    }
    return 13;
}

QFont Font::qfont() const {
    QFont font(QStringLiteral("Inter"));
    font.setPointSizeF(size * 72.0 / logicalDpi());
    font.setWeight(qtWeight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    // The Mac draws text unhinted: glyph shapes and advances keep the font's design.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace norvale
