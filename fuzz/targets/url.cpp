// Addresses from tabs, pins, saved windows and typed text: parsed, taken apart and put together again.

#include "Foundation/Url.h"
#include "FuzzSupport.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto input = fuzz::text(data, size);
    (void)Url::percentDecoded(input);
    (void)Url::percentEncoded(input, Url::Allowed::path);
    (void)Url::percentEncoded(input, Url::Allowed::alphanumerics, "-._~");
    auto url = Url::parse(input);
    if (!url) return 0;
    (void)url->host();
    (void)url->user();
    (void)url->password();
    auto items = url->queryItems();
    url->setQueryItems(items);
    (void)url->removingQueryAndFragment().text();
    (void)url->appendingPathComponent("a b/c").text();
    (void)url->text();
    return 0;
}
