// The remembered profile-folder grants ("profileFolders" in the program's defaults): read as start-up
// restores them, and written as a new grant writes them. The input is the stored value, a property list,
// then after a NUL the browser granted and after another its new bookmark. An entry that isn't a bookmark
// is passed over alone; a new grant keeps every other entry as it was, and what it replaced that was no
// bookmark is handed back to be kept aside. The value written must read back once stored.

#include "Foundation/PlistFile.h"
#include "Foundation/PlistShape.h"
#include "Foundation/Text.h"
#include "FuzzSupport.h"
#include "Model/ProfileAccess.h"

using namespace norvale;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::fields(fuzz::text(data, size), 3);
    std::optional<PlistValue> stored;
    if (auto list = plist::decode(parts[0])) stored = std::move(*list);
    const std::string bundleID(parts[1]);
    const PlistValue::Data bookmark(parts[2].begin(), parts[2].end());

    auto before = ProfileAccess::storedBookmarks(stored);
    auto written = ProfileAccess::remembered(stored, bundleID, bookmark);
    auto after = ProfileAccess::storedBookmarks(PlistValue(written.value));

    auto expected = before;
    expected.insert_or_assign(bundleID, bookmark);
    fuzz::require(after == expected, "a grant adds its bookmark and keeps every other");
    if (const auto* entries = stored ? stored->dictionary() : nullptr) {
        for (const auto& [name, value] : *entries) {
            if (name == bundleID) {
                fuzz::require(value.data() || (written.discarded && written.discarded->find(name) &&
                                               *written.discarded->find(name) == value),
                              "what a grant replaced that was no bookmark is kept aside");
                continue;
            }
            fuzz::require(written.value.at(name) == value, "every other entry is written as it was");
        }
    } else if (stored) {
        fuzz::require(written.discarded == stored, "a stored value that is no dictionary is kept aside whole");
    }

    // The defaults keep it in their file: the grants a write stores must read back. A bundle identifier
    // comes from the browser catalogue, so always as text.
    if (!text::isValidUtf8(bundleID)) return 0;
    PlistValue domain(PlistValue::Dictionary{{ProfileAccess::kDefaultsKey, PlistValue(written.value)}});
    if (plist::sizeFault(domain)) return 0;
    auto back = plist::decode(plist::encode(domain, PlistFormat::binary));
    fuzz::require(back.has_value(), "the grants written read back");
    auto member = back->find(ProfileAccess::kDefaultsKey);
    fuzz::require(member && ProfileAccess::storedBookmarks(*member) == after, "the grants written read back equal");
    return 0;
}
