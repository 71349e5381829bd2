#pragma once

// The general pasteboard, plain text only: the program copies links and the diagnostic report.

#include <optional>
#include <string>

namespace norvale {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual void clearContents() = 0;
    // False when the pasteboard did not take the text; callers must not claim it was copied.
    virtual bool setString(const std::string& text) = 0;
    // The plain text on the pasteboard, if any.
    virtual std::optional<std::string> string() const = 0;
};

}  // namespace norvale
