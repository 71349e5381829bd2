/*
 * Keeps a light and a dark value side by side, and each operation works on both, so the choice
 * between them waits until a colour is resolved for a widget.
 */
#include "ViewKit/Color.h"

#include "Platform/Qt/QtAppearance.h"

namespace norvale {

namespace {
Color::Components mix(Color::Components colour, double level, double fraction) {
    // Linear: a component of 0.2 moved 0.25 of the way toward level 1 becomes 0.2 + 0.8 × 0.25 =
    // 0.4.
    auto toward = [&](double component) { return component + (level - component) * fraction; };
    return {toward(colour.red), toward(colour.green), toward(colour.blue), 1};
}
}  // namespace

Color::Components Color::components(std::uint32_t rgb) {
    // 0x3366CC gives 51, 102 and 204, so 0.2, 0.4 and 0.8; bits above the lower 24 are ignored.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
}

Color::Color(std::uint32_t light, std::uint32_t dark) : light(components(light)), dark(components(dark)) {}

Color Color::srgb(double red, double green, double blue, double opacity) {
    const Components value{red, green, blue, opacity};
    return {value, value};
}

Color Color::rgb255(int red, int green, int blue) { return srgb(red / 255.0, green / 255.0, blue / 255.0); }

Color Color::mixed(double level, double fraction) const {
    return {mix(light, level, fraction), mix(dark, level, fraction)};
}

Color Color::opacity(double factor) const {
    Components lighter = light;
    Components darker = dark;
    lighter.opacity *= factor;
    darker.opacity *= factor;
    return {lighter, darker};
}

QColor Color::qcolor(bool darkAppearance) const {
    const Components value = resolved(darkAppearance);
    return QColor::fromRgbF(float(value.red), float(value.green), float(value.blue), float(value.opacity));
}

// Asks for the appearance at each call, so callers should resolve while painting and not store the
// result.
QColor Color::in(const QWidget* widget) const { return qcolor(QtAppearance::shared().isDark(widget)); }

}  // namespace norvale
