/*
 * Makes a letter tile: "norvale.example" gives "N", an empty host an empty letter.
 */
#include "Panel/RowIcon.h"

#include "Foundation/Text.h"

namespace norvale {

RowIcon RowIcon::ofLetter(std::string_view host) {
    return {.kind = Kind::letter, .letter = text::uppercased(text::prefix(host, 1))};
}

}  // namespace norvale
