/*
 * Reads a script text in two stages. parse cuts it into trimmed lines and peels off the optional
 * timeout and the tell around them, which leaves either a one-line command or a body; match then
 * holds such lines against a form and collects what the placeholders caught. Both go through
 * matchLine, which expands the placeholders, matches the whole line and unquotes the literals. A
 * failure at any point gives nullopt and no partial result.
 */
#include "Platform/Sim/ScriptText.h"

#include <cstdlib>
#include <regex>

namespace norvale::sim {

namespace {

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Splits at either line-end character. A "\r\n" pair yields an empty piece between its two
// characters, which is dropped like any blank line, so all three line-end styles read the same.
std::vector<std::string> lines(std::string_view source) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= source.size()) {
        const auto end = source.find_first_of("\r\n", start);
        const auto piece = trimmed(source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!piece.empty()) result.push_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return result;
}

// Literal and number placeholders of the forms, each one capture group.
const std::string literalPattern = R"(("(?:[^"\\]|\\.)*"))";
const std::string numberPattern = R"((-?\d+))";

// Replaces the capital letters LIT and NUM wherever they stand, even inside a longer word. Text
// given to exact passes through here too, so it must not hold them.
std::string expanded(std::string_view pattern) {
    std::string result;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern.substr(i, 3) == "LIT") {
            result += literalPattern;
            i += 3;
        } else if (pattern.substr(i, 3) == "NUM") {
            result += numberPattern;
            i += 3;
        } else {
            result += pattern[i++];
        }
    }
    return result;
}

// Each capture group gives one entry, in order. An optional group that took no part gives an empty
// string rather than being left out, and parse relies on that to read the second group of the tell
// line.
std::optional<std::vector<std::string>> matchLine(const std::string& line, const std::string& pattern) {
    const std::regex expression(expanded(pattern));
    std::smatch found;
    if (!std::regex_match(line, found, expression)) return std::nullopt;
    std::vector<std::string> captures;
    for (std::size_t group = 1; group < found.size(); ++group) {
        std::string value = found[group].str();
        // Goes by the leading quote, not by which placeholder caught the text. A capture that
        // starts with a quote but is not one well-formed literal makes the whole line fail.
        if (!value.empty() && value.front() == '"') {
            auto text = ScriptText::unquote(value);
            if (!text) return std::nullopt;
            value = std::move(*text);
        }
        captures.push_back(std::move(value));
    }
    return captures;
}

}  // namespace

// Puts a backslash before regular expression characters, so "set out to {}" becomes "set out to
// \{\}" and matches only itself.
ScriptText::Line ScriptText::exact(std::string_view text) {
    std::string pattern;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return Line{pattern};
}

std::vector<ScriptText::Line> ScriptText::exactly(std::initializer_list<std::string_view> lines) {
    std::vector<Line> form;
    for (auto line : lines) form.push_back(exact(line));
    return form;
}

std::optional<std::string> ScriptText::unquote(std::string_view literal) {
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
        char c = literal[i];
        // A bare quote before the end means more than one literal, as in "a" & "b".
        if (c == '"') return std::nullopt;
        if (c == '\\') {
            // The backslash stands right before the closing quote and so escapes it, which leaves
            // the literal without an end.
            if (i + 2 >= literal.size()) return std::nullopt;
            const char escaped = literal[++i];
            switch (escaped) {
                case 'n': value += '\n'; break;
                case 't': value += '\t'; break;
                case 'r': value += '\r'; break;
                // Covers the escaped quote and backslash; any other character also stands for
                // itself.
                default: value += escaped; break;
            }
            continue;
        }
        value += c;
    }
    return value;
}

std::optional<ScriptText> ScriptText::parse(std::string_view source) {
    auto all = lines(source);
    ScriptText script;
    static const std::regex timeoutLine(R"(with timeout of (\d+(?:\.\d+)?) seconds?)");
    std::smatch found;
    if (!all.empty() && std::regex_match(all.front(), found, timeoutLine)) {
        // A lone timeout line fails here as well, since it is its own last line. Past this check
        // there are at least two lines, one for each removal below.
        if (all.back() != "end timeout") return std::nullopt;
        // Must be read before the erase, because the match points into the first line's text.
        script.timeout = std::strtod(found[1].str().c_str(), nullptr);
        all.erase(all.begin());
        all.pop_back();
    }
    if (all.empty()) return std::nullopt;
    auto tell = matchLine(all.front(), "tell application id LIT(?: to (.+))?");
    if (!tell) return std::nullopt;
    script.target = (*tell)[0];
    if (!(*tell)[1].empty()) {
        if (all.size() != 1) return std::nullopt;
        script.command = (*tell)[1];
        return script;
    }
    // Only the outermost "end tell" is taken off; one that closes a nested tell stays in the body,
    // where selectForm in SimArc.cpp, for one, expects it.
    if (all.size() < 2 || all.back() != "end tell") return std::nullopt;
    script.body.assign(all.begin() + 1, all.end() - 1);
    return script;
}

// A plain line of the form adds exactly one entry, empty when it has no placeholder, and a
// repeated line adds one for each line it took. Callers index by position, so entries after a
// repeated line shift with the number of its matches.
std::optional<ScriptText::Captures> ScriptText::match(const std::vector<std::string>& lines,
                                                      const std::vector<Line>& form) {
    Captures captures;
    std::size_t next = 0;
    for (const auto& line : form) {
        if (line.repeated) {
            // Takes as many lines as match and never gives one back, so the line that follows in a
            // form must not match the repeated pattern too.
            while (next < lines.size()) {
                auto found = matchLine(lines[next], line.pattern);
                if (!found) break;
                captures.push_back(std::move(*found));
                ++next;
            }
            continue;
        }
        if (next >= lines.size()) return std::nullopt;
        auto found = matchLine(lines[next], line.pattern);
        if (!found) return std::nullopt;
        captures.push_back(std::move(*found));
        ++next;
    }
    // Lines left over mean a longer script than the form, which is refused.
    if (next != lines.size()) return std::nullopt;
    return captures;
}

}  // namespace norvale::sim
