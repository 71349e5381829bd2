#pragma once

// How wide a text is drawn in the panel's text styles, in points. The panel's geometry is plain
// arithmetic over these widths; the fonts themselves live with the views, which answer for them.

#include <string_view>

namespace norvale {

class TextWidths {
public:
    virtual ~TextWidths() = default;

    // In the body text style, the style of a menu line's title.
    virtual double body(std::string_view text) const = 0;
    // In the caption style, the style of the text on a key cap.
    virtual double caption(std::string_view text) const = 0;
};

}  // namespace norvale
