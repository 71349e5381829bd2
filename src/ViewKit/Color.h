#pragma once

// A colour as the views use it: one sRGB value for the light appearance and one for the dark, resolved
// when it is drawn, so a window that changes appearance repaints in the other value without a rebuild.

#include <QColor>

#include <cstdint>

class QWidget;

namespace norvale {

class Color {
public:
    struct Components {
        double red = 0;
        double green = 0;
        double blue = 0;
        double opacity = 0;
        bool operator==(const Components&) const = default;
    };

    // Clear in both appearances.
    Color() = default;
    // Color(light:dark:): two 24-bit values written 0xRRGGBB, each opaque.
    Color(std::uint32_t light, std::uint32_t dark);
    Color(Components light, Components dark) : light(light), dark(dark) {}

    // The same sRGB value in both appearances; components 0 to 1.
    static Color srgb(double red, double green, double blue, double opacity = 1);
    // An opaque colour from 0-255 components, as the design's tint tables give them.
    static Color rgb255(int red, int green, int blue);
    static Color white(double opacity = 1) { return srgb(1, 1, 1, opacity); }
    static Color black(double opacity = 1) { return srgb(0, 0, 0, opacity); }
    static Color clear() { return {}; }
    static Components components(std::uint32_t rgb);

    // mixed(with:_:): each of red, green and blue moved `fraction` of the way toward the grey `level`
    // (0 black, 1 white). The result is opaque: the input's opacity is dropped.
    Color mixed(double level, double fraction) const;
    // The same colour with its opacity multiplied by `factor`, as a style's `.opacity` is.
    Color opacity(double factor) const;

    Components resolved(bool darkAppearance) const { return darkAppearance ? dark : light; }
    QColor qcolor(bool darkAppearance) const;
    // Resolved for the appearance `widget` is drawn in.
    QColor in(const QWidget* widget) const;

    bool operator==(const Color&) const = default;

private:
    Components light;
    Components dark;
};

}  // namespace norvale
