#pragma once

// The system symbols the views name ("pin.fill", "magnifyingglass", ...), drawn as glyphs of the Material
// icons font so that every machine draws the same picture for a name.

#include <QFont>
#include <QString>

#include <optional>
#include <string_view>

namespace norvale {

class SystemSymbols {
public:
    // The glyph's code point for a symbol name; none for a name the table does not hold.
    static std::optional<char16_t> codepoint(std::string_view name);
    // The glyph as text, empty for an unknown name (which then draws nothing).
    static QString text(std::string_view name);
    // The icon font at `size` points. It has a single weight, so a symbol asked for at semibold or light
    // is drawn at that size in the one weight there is.
    static QFont font(double size);
    static QString fontPath();
};

}  // namespace norvale
