#pragma once

// An object inside a scriptable application, named the way Apple events name objects: a chain of
// containers that ends at the application ("the URL of tab id 7 of window id 3").
//
// Class and property codes are four-character texts ("cwin", "URL " with its blank); every text code
// becomes a four-character code by `fourCharCode` (the first four bytes, first byte highest).

#include "Platform/AEDesc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace norvale {

class Specifier {
public:
    enum class Kind { every, index, id, property, app };

    // All elements of the class in the container.
    static Specifier every(std::string classCode, Specifier of);
    // The element at `position` in the application's own numbering (from 1).
    static Specifier index(std::string classCode, std::int64_t position, Specifier of);
    // The element with that unique identifier.
    static Specifier id(std::string classCode, std::string identifier, Specifier of);
    static Specifier property(std::string propertyCode, Specifier of);
    // The application itself, the outermost container.
    static Specifier app();

    Kind kind() const { return caseKind; }
    const std::string& code() const { return classOrProperty; }
    std::int64_t position() const { return indexPosition; }
    const std::string& identifier() const { return idText; }
    // The container; none for `app`.
    const Specifier* container() const { return of.get(); }

    // The specifier as Apple-event data: the null descriptor for `app`, otherwise an object specifier
    // record of "want", "form", "seld" and "from".
    AEDesc descriptor() const;

    // Key data for an identifier: a 32-bit integer when the text is a decimal integer that fits, a
    // 64-bit "comp" when it fits there, the text otherwise. Browsers get numeric ids as numbers.
    static AEDesc value(std::string_view identifier);

    bool operator==(const Specifier& other) const;

private:
    Specifier() = default;

    Kind caseKind = Kind::app;
    std::string classOrProperty;
    std::int64_t indexPosition = 0;
    std::string idText;
    std::shared_ptr<const Specifier> of;
};

}  // namespace norvale
