#pragma once

// What of a text one line can show. A page sets its title as it likes (a megabyte is no trouble to a
// browser), and measuring, shaping or eliding such a text on the main loop costs seconds; no line of the
// program's windows shows more than a few hundred characters, so the views draw a prefix of at most
// `kCharacters` characters and `kBytes` bytes, cut between two user-perceived characters. Character
// positions counted from the start (the lit characters of a row) mean the same in the prefix.

#include <cstddef>
#include <string_view>

namespace norvale {

class ShownText {
public:
    // The widest line, the switcher's zoom title, holds about 250 characters of its font.
    static constexpr std::size_t kCharacters = 400;
    // Enough for the characters above in any script, with room for a few marks on each.
    static constexpr std::size_t kBytes = 4096;

    // The text itself when it is short enough, else its longest prefix within both limits that ends
    // where a character ends.
    static std::string_view prefix(std::string_view text);
};

}  // namespace norvale
