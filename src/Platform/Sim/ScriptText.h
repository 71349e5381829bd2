#pragma once

// How a simulated scriptable browser reads an AppleScript text. A real browser gets its scripts compiled
// by the system and answers the events they send; the simulated ones instead recognise the forms the
// program sends, line by line, and act them out on their own windows and tabs. A text of another form
// does not compile, as a script with terms the browser's dictionary lacks does not.
//
//   with timeout of 6 seconds          timeout 6
//   tell application id "com.x.y"      target "com.x.y"
//       set w to window 1              body ["set w to window 1", ...] (trimmed, blank lines dropped)
//   end tell
//   end timeout

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::sim {

class ScriptText {
public:
    // One line of a form: a regular expression over a trimmed line, where LIT stands for an AppleScript
    // string literal and NUM for a whole number, each captured. A repeated line matches zero or more
    // lines in a row.
    struct Line {
        std::string pattern;
        bool repeated = false;
    };
    // The captures of each line matched, in order; literals are given back unquoted.
    using Captures = std::vector<std::vector<std::string>>;

    // Nothing when the text is not one "tell application id" block (optionally inside one "with timeout"
    // block), which no form of the browsers starts without.
    static std::optional<ScriptText> parse(std::string_view source);

    // The value of an AppleScript string literal: quotes removed, backslash escapes undone. Nothing when
    // the text is not one well-formed literal.
    static std::optional<std::string> unquote(std::string_view literal);

    // A line of a form that holds no placeholder, matched as it stands, and a form of such lines only.
    static Line exact(std::string_view text);
    static std::vector<Line> exactly(std::initializer_list<std::string_view> lines);

    // The captures when `lines` is exactly this form, line for line.
    static std::optional<Captures> match(const std::vector<std::string>& lines, const std::vector<Line>& form);

    std::string target;
    std::optional<double> timeout;
    // The command of a one-line "tell application id "..." to <command>".
    std::optional<std::string> command;
    std::vector<std::string> body;
};

}  // namespace norvale::sim
