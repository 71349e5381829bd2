// A defaults domain's file, XML or binary. A list that is read must read back equal once written in the
// binary form the program writes, or a domain would change or be lost at the next start; and the writer
// must take it, or a change to it would never be saved. The binary writer stores equal values once, so a
// small file may stand for a large list: the seeds hold lists at the reader's limits, and the target runs
// on inputs large enough for them (fuzz/options/defaults).

#include "Foundation/PlistFile.h"
#include "Foundation/PlistShape.h"
#include "FuzzSupport.h"

#include <cmath>

using namespace norvale;

namespace {

// Equality that takes a stored NaN as itself.
bool same(const PlistValue& left, const PlistValue& right) {
    if (left.kind() != right.kind()) return false;
    if (auto real = left.real()) return std::isnan(*real) ? std::isnan(*right.real()) : *real == *right.real();
    if (auto date = left.date()) {
        double mine = date->sinceReferenceDate, theirs = right.date()->sinceReferenceDate;
        return std::isnan(mine) ? std::isnan(theirs) : mine == theirs;
    }
    if (const auto* items = left.array()) {
        const auto* others = right.array();
        if (items->size() != others->size()) return false;
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (!same((*items)[i], (*others)[i])) return false;
        }
        return true;
    }
    if (const auto* members = left.dictionary()) {
        const auto* others = right.dictionary();
        if (members->size() != others->size()) return false;
        for (auto mine = members->begin(), theirs = others->begin(); mine != members->end(); ++mine, ++theirs) {
            if (mine->first != theirs->first || !same(mine->second, theirs->second)) return false;
        }
        return true;
    }
    return left == right;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = plist::decode(fuzz::text(data, size));
    if (!value) return 0;
    fuzz::require(!plist::sizeFault(*value), "a list that was read is within the writer's limits");
    auto back = plist::decode(plist::encode(*value, PlistFormat::binary));
    fuzz::require(back.has_value(), "a list that was read can be read again once written");
    fuzz::require(same(*back, *value), "a list that was read reads back equal once written");
    // The program never writes XML, and XML keeps dates to the second: it is only written and read.
    (void)plist::decode(plist::encode(*value, PlistFormat::xml));
    return 0;
}
