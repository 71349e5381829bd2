#pragma once

// ICU regular expressions over UTF-8 text. `\d`, `\S` and the other classes have their Unicode meaning
// (any decimal digit, anything that is not white space), as the platform's own expressions do. A compiled
// expression is immutable and may be shared between threads.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class Regex {
public:
    struct Failure {
        std::string description;
        int code = 0;  // the ICU error code
    };

    struct Match {
        std::string text;
        // Capture groups from 1; absent for a group that took no part in the match.
        std::vector<std::optional<std::string>> groups;
    };

    enum class Options { none, caseInsensitive };

    static std::expected<Regex, Failure> compile(std::string_view pattern, Options options = Options::none);

    // Whether the expression matches the whole text.
    bool matchesWhole(std::string_view text) const;
    // The leftmost match anywhere in the text.
    std::optional<Match> firstMatch(std::string_view text) const;
    // The text with every match replaced by `replacement`, taken literally (no "$1" references).
    std::string replacingMatches(std::string_view text, std::string_view replacement) const;

private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> compiled);
    std::shared_ptr<const Compiled> compiled;
};

}  // namespace norvale
