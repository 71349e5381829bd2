#pragma once

// Text that came from outside the program (a browser's profile name, a window's name, an account's label,
// a field of a crash report) made fit to show beside the program's own text. Such text may hold line
// breaks, control characters and the characters that change the direction of what follows them (a
// right-to-left override turns "evil.exe" around); shown as it stands, it could break a line in two or
// turn text that isn't its own around.

#include <string>
#include <string_view>

namespace norvale::text {

// A name as a label shows it: on one line, and in a direction of its own. Line breaks and tabs become
// spaces, other control characters U+FFFD, and the direction controls are dropped: a label is drawn in
// pieces where a search lights some of its letters, and a control would then reach to the end of its
// piece rather than of the name, turning the text after the name around. A name that holds right-to-left
// text is then wrapped in a first-strong isolate (U+2068 … U+2069), so that it doesn't take the text drawn
// beside it along. A name of left-to-right text alone comes back as it is.
std::string label(std::string_view name);

// A field of a plain-text report on one line: line breaks and tabs become spaces, other control
// characters (escapes, bells, NULs) U+FFFD, and the direction controls are removed, so a field can
// neither start a line of its own nor turn the report's text around.
std::string reportField(std::string_view field);

}  // namespace norvale::text
