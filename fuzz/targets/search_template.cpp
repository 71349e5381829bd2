// A search template from a profile, filled with a typed query: both any text.

#include "FuzzSupport.h"
#include "Model/TypedQuery.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = norvale::fuzz::fields(norvale::fuzz::text(data, size), 2);
    (void)norvale::TypedQuery::searchURL(parts[0], std::string(parts[1]));
    return 0;
}
