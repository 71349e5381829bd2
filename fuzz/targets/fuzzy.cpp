// The panel's search: a typed query scored against a tab's title and address, all any bytes.

#include "FuzzSupport.h"
#include "Model/FuzzyMatch.h"
#include "Model/SearchIndex.h"
#include "Tab/BrowserTab.h"

#include <memory>

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::fields(fuzz::text(data, size), 3);
    SearchQuery query(parts[0]);
    BrowserTab tab;
    tab.title = std::string(parts[1]);
    tab.url = std::string(parts[2]);
    // The snapshot holds this one tab, and front() below needs the index to give an entry for it
    // whatever bytes its title and address hold.
    const SearchIndex index(std::make_shared<const TabSnapshot>(TabSnapshot{.tabs = {tab}}));
    const Searchable& candidate = index.entries().front();
    (void)query.inScope(candidate);
    (void)query.score(candidate);
    (void)query.hits(candidate.title(), candidate.titleMap());
    (void)query.hits(candidate.host(), candidate.hostMap());
    // The same bytes are folded and matched again without the index, which reaches the overloads
    // that take plain bytes. The title is scored alone with its own mask, then together with the
    // address.
    auto title = SearchQuery::foldedBytes(parts[1]);
    auto address = SearchQuery::foldedBytes(parts[2]);
    (void)query.score(title.bytes, FuzzyMatch::mask(title.bytes));
    (void)query.score(title.bytes, address.bytes, address.bytes);
    (void)query.hits(title.bytes, title.map());
    (void)query.hits(address.bytes, address.map());
    return 0;
}
