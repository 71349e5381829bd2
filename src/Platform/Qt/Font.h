#pragma once

// A text font as the views name it: the system font at a size and weight, or one of the system's text
// styles. Inter stands for the system font at the macOS sizes, so text measures the same on every machine.

#include <QFont>

namespace norvale {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class TextStyle { body, callout, subheadline, caption, caption2, title3 };

struct Font {
    double size = 13;  // points
    FontWeight weight = FontWeight::regular;

    static Font system(double size, FontWeight weight = FontWeight::regular) { return {size, weight}; }
    static Font style(TextStyle style, FontWeight weight = FontWeight::regular) {
        return {pointSize(style), weight};
    }
    static double pointSize(TextStyle style);

    // The Qt font: Inter, sized so that one point is one device-independent pixel.
    QFont qfont() const;

    bool operator==(const Font&) const = default;
};

}  // namespace norvale
