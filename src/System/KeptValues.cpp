/*
 * Plans the copy's name and the removals from one snapshot of the stored keys, then writes the
 * copy and removes the dropped ones.
 */
#include "System/KeptValues.h"

#include "Foundation/KeptCopies.h"
#include "Runtime/Log.h"
#include "Runtime/MainLoop.h"

#include <vector>

namespace norvale::KeptValues {

namespace {
const Logger& logger() {
    static const Logger log(kBundleIdentifier, "Defaults");
    return log;
}
}  // namespace

std::string keep(DefaultsDomain& defaults, std::string_view key, PlistValue value) {
    std::vector<std::string> keys;
    // Gathered before the write, so the plan doesn't see the new copy among the keys.
    for (const auto& [name, stored] : defaults.all()) keys.push_back(name);
    auto plan = KeptCopies::plan(key, MainLoop::current().now(), keys);
    defaults.set(plan.name, std::move(value));
    logger().error("Kept the unreadable value of \"{}\" as \"{}\"", key, plan.name);
    // Removal follows the write: stopping in between leaves an extra copy.
    for (const auto& dropped : plan.dropped) {
        defaults.remove(dropped);
        logger().error("Removed \"{}\", the oldest kept copy of \"{}\"", dropped, key);
    }
    return plan.name;
}

}  // namespace norvale::KeptValues
