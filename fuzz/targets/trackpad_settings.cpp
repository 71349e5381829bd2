// The system's trackpad settings as the swipe service reads them: two preference domains, the built-in
// trackpad's and the Bluetooth trackpads', each a property list, split at the first NUL. Numbers of any
// kind and size are read without overflow (a real that is not finite or beyond the integer range reads as
// not set), and the free finger counts are 3, 4 or none.

#include "Foundation/PlistFile.h"
#include "FuzzSupport.h"
#include "Switcher/SwitcherTouch.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::fields(fuzz::text(data, size), 2);
    std::vector<PlistValue::Dictionary> domains;
    for (auto part : parts) {
        auto list = plist::decode(part);
        if (list && list->dictionary()) domains.push_back(std::move(*list->dictionary()));
    }
    for (const auto& domain : domains) {
        for (const auto& [key, value] : domain) (void)SwitcherTouch::gestureNumber(value);
    }
    auto settings = SwitcherTouch::gestureSettings(domains);
    for (const auto& value : {settings.threeFingerDrag, settings.threeFingerSideways, settings.fourFingerSideways,
                              settings.threeFingerVertical, settings.fourFingerVertical}) {
        fuzz::require(!value || *value >= 0, "a gesture setting is never below 0");
    }
    auto free = SwitcherTouch::freeFrom(settings);
    for (const auto& count : {free.sideways, free.vertical}) {
        fuzz::require(!count || *count == 3 || *count == 4, "a free count is 3 or 4");
    }
    return 0;
}
