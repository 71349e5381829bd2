/*
 * Words a failure for the user by which alternative the variant holds.
 */
#include "Browsers/SourceFailure.h"

namespace norvale {

std::string SourceFailure::description() const {
    if (const auto* failure = scriptFailure()) return failure->description();
    return std::get<Other>(value).description;
}

}  // namespace norvale
