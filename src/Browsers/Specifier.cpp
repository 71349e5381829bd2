/*
 * Builds immutable chains of object specifiers and turns them into Apple-event records. Each
 * factory moves its container into a shared const link, so copies of a specifier share one chain.
 * `descriptor` and `operator==` both follow that chain by recursion until they reach the link
 * without a container.
 */
#include "Browsers/Specifier.h"

#include "Browsers/DecimalInteger.h"

#include <limits>

namespace norvale {

namespace {

// Picks the narrower integer that holds the value: 2147483647 goes as 32 bits, 2147483648 as 64.
AEDesc integerKey(std::int64_t value) {
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        return AEDesc::int32(static_cast<std::int32_t>(value));
    }
    return AEDesc::int64(value);
}

const FourCharCode want = fourCharCode("want");
const FourCharCode form = fourCharCode("form");
const FourCharCode seld = fourCharCode("seld");
const FourCharCode from = fourCharCode("from");

}  // namespace

Specifier Specifier::every(std::string classCode, Specifier of) {
    Specifier s;
    s.caseKind = Kind::every;
    s.classOrProperty = std::move(classCode);
    s.of = std::make_shared<const Specifier>(std::move(of));
    return s;
}

Specifier Specifier::index(std::string classCode, std::int64_t position, Specifier of) {
    Specifier s;
    s.caseKind = Kind::index;
    s.classOrProperty = std::move(classCode);
    s.indexPosition = position;
    s.of = std::make_shared<const Specifier>(std::move(of));
    return s;
}

Specifier Specifier::id(std::string classCode, std::string identifier, Specifier of) {
    Specifier s;
    s.caseKind = Kind::id;
    s.classOrProperty = std::move(classCode);
    s.idText = std::move(identifier);
    s.of = std::make_shared<const Specifier>(std::move(of));
    return s;
}

Specifier Specifier::property(std::string propertyCode, Specifier of) {
    Specifier s;
    s.caseKind = Kind::property;
    s.classOrProperty = std::move(propertyCode);
    s.of = std::make_shared<const Specifier>(std::move(of));
    return s;
}

Specifier Specifier::app() { return Specifier(); }

AEDesc Specifier::descriptor() const {
    if (caseKind == Kind::app) return AEDesc::null();

    // For a property the wanted class is the fixed "prop", and the property's own code travels as
    // key data below; for elements the stored code is the class itself.
    FourCharCode desiredClass = caseKind == Kind::property ? fourCharCode("prop") : fourCharCode(classOrProperty);
    FourCharCode keyForm = 0;
    AEDesc keyData;
    switch (caseKind) {
    case Kind::every:
        keyForm = fourCharCode("indx");
        // "Every" has no key form of its own: it is the index form with the ordinal "all " in
        // place of a number.
        keyData = AEDesc::absoluteOrdinal(fourCharCode("all "));
        break;
    case Kind::index:
        keyForm = fourCharCode("indx");
        // A position beyond 32 bits is sent whole as a 64-bit number, which the application refuses,
        // rather than cut down to the number of another element.
        keyData = integerKey(indexPosition);
        break;
    case Kind::id:
        keyForm = fourCharCode("ID  ");
        keyData = value(idText);
        break;
    case Kind::property:
        keyForm = fourCharCode("prop");
        keyData = AEDesc::type(fourCharCode(classOrProperty));
        break;
    case Kind::app:
        break;
    }

    AEDesc record = AEDesc::record();
    record.put(want, AEDesc::type(desiredClass));
    record.put(form, AEDesc::enumerated(keyForm));
    record.put(seld, keyData);
    // Containers nest: a tab in window 3 gives a tab record whose "from" is the window's record,
    // whose own "from" is the null descriptor.
    record.put(from, of ? of->descriptor() : AEDesc::null());
    // If the coercion gives nothing, the plain record with the same four keys is returned.
    if (auto specifier = record.coerced(descriptor_type::objectSpecifier)) return *specifier;
    return record;
}

AEDesc Specifier::value(std::string_view identifier) {
    // "7" becomes the number 7, while a text that `decimalInteger` doesn't accept stays text.
    if (auto integer = decimalInteger(identifier)) return integerKey(*integer);
    return AEDesc::text(identifier);
}

bool Specifier::operator==(const Specifier& other) const {
    if (caseKind != other.caseKind || classOrProperty != other.classOrProperty ||
        indexPosition != other.indexPosition || idText != other.idText) {
        return false;
    }
    // Chains of different length are unequal. Containers are compared by content, so two chains
    // built separately can be equal.
    if (!of || !other.of) return !of && !other.of;
    return *of == *other.of;
}

}  // namespace norvale
