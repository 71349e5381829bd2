/*
 * Builds each colour on the first call that asks for it and keeps it until the program ends, so
 * callers may hold the reference and no start-up order matters.
 */
#include "Welcome/WelcomeTint.h"

namespace norvale::WelcomeTint {

const Color& tabs() {
    static const Color colour = Color::rgb255(42, 120, 214);
    return colour;
}

const Color& windows() {
    static const Color colour = Color::rgb255(125, 91, 240);
    return colour;
}

const Color& switcher() {
    static const Color colour = Color::rgb255(47, 184, 201);
    return colour;
}

const Color& permission() {
    static const Color colour = Color::rgb255(90, 140, 204);
    return colour;
}

}  // namespace norvale::WelcomeTint
