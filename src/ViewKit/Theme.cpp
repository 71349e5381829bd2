/*
 * Defines the named colours, each as a light value followed by a dark one; each is built on its
 * first call and lives until the program ends, so callers may hold on to the reference.
 */
#include "ViewKit/Theme.h"

namespace norvale::Theme {

const Color& brand() {
    static const Color colour(0x2B6FE0, 0x6AA8FF);
    return colour;
}

const Color& good() {
    static const Color colour(0x1E8E5A, 0x5BD68A);
    return colour;
}

const Color& warning() {
    static const Color colour(0xB7680C, 0xFF9F43);
    return colour;
}

const Color& windowGround() {
    static const Color colour(0xECECEC, 0x323232);
    return colour;
}

const Color& primary() {
    static const Color colour({0, 0, 0, 0.85}, {1, 1, 1, 0.85});
    return colour;
}

const Color& secondary() {
    static const Color colour({0, 0, 0, 0.50}, {1, 1, 1, 0.55});
    return colour;
}

const Color& tertiary() {
    static const Color colour({0, 0, 0, 0.26}, {1, 1, 1, 0.25});
    return colour;
}

}  // namespace norvale::Theme
