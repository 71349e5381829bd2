// What the user types into the panel, read as an address or a web search.

#include "FuzzSupport.h"
#include "Model/TypedQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto intent = norvale::TypedQuery::classify(norvale::fuzz::text(data, size));
    if (intent) (void)norvale::TypedQuery::searchURL(intent->text, std::nullopt);
    return 0;
}
