/*
 * Holds a domain's values in memory and writes the whole plist again after each change. `load` and
 * `save` take no lock themselves, so the public methods lock before calling them. `load` records
 * in `damage` how reading went, and `save` goes by that to write, to keep a copy first, or to
 * leave the file alone.
 */
#include "Platform/Sim/SimDefaultsDomain.h"

#include "Foundation/KeptCopies.h"
#include "Foundation/PlistFile.h"
#include "Runtime/Log.h"

#include <cerrno>
#include <chrono>
#include <system_error>

namespace norvale::sim {

namespace {
const Logger& logger() {
    static const Logger log(kBundleIdentifier, "Defaults");
    return log;
}
}  // namespace

SimDefaultsDomain::SimDefaultsDomain(std::string name, std::filesystem::path file)
    : domainName(std::move(name)), path(std::move(file)) {
    // No lock is needed here, since no other thread can have the object yet.
    load();
}

std::optional<PlistValue> SimDefaultsDomain::value(std::string_view key) const {
    std::lock_guard lock(mutex);
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

void SimDefaultsDomain::set(std::string_view key, PlistValue value) {
    std::lock_guard lock(mutex);
    // The new value stays in memory even when `save` fails, and goes out with the next save that
    // succeeds, because each save writes all values.
    values.insert_or_assign(std::string(key), std::move(value));
    save();
}

void SimDefaultsDomain::remove(std::string_view key) {
    std::lock_guard lock(mutex);
    auto found = values.find(key);
    // An absent key returns before `save`, so removing it neither creates nor rewrites the file.
    if (found == values.end()) return;
    values.erase(found);
    save();
}

PlistValue::Dictionary SimDefaultsDomain::all() const {
    std::lock_guard lock(mutex);
    return values;
}

void SimDefaultsDomain::synchronize() {
    std::lock_guard lock(mutex);
    // Memory is replaced by what the file holds, so changes that could not be saved are dropped
    // here.
    load();
}

// A missing file is an empty domain. So is a damaged one or one whose root is not a dictionary, as the
// system treats it; what it held is kept by `save` before anything replaces it.
void SimDefaultsDomain::load() {
    values.clear();
    damage = Damage::none;
    damagedBytes.clear();
    auto bytes = files::readBytes(path.string());
    if (!bytes) {
        // Only ENOENT counts as an empty domain that may be written. Another error, such as denied
        // permission, means there may be content that a save would destroy.
        if (bytes.error().code == ENOENT) return;
        damage = Damage::unreadable;
        logger().error("Cannot read preferences {}: {}", path.string(), bytes.error().description);
        return;
    }
    auto read = plist::decode({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    if (read && read->dictionary()) {
        values = std::move(*read->dictionary());
        return;
    }
    damage = Damage::undecodable;
    damagedBytes = std::move(*bytes);
    logger().error("Ignoring unreadable preferences {}: {}", path.string(),
                   read ? std::string("its root is not a dictionary") : read.error().description);
}

void SimDefaultsDomain::save() {
    // Changes live on in memory only, until a `synchronize` manages to read the file and resets
    // `damage`.
    if (damage == Damage::unreadable) {
        logger().error("Not saving preferences {}: its file can't be read, so it is left as it is", domainName);
        return;
    }
    std::error_code error;
    // This overload reports a failure through `error` instead of throwing.
    std::filesystem::create_directories(path.parent_path(), error);
    if (damage == Damage::undecodable) {
        double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        auto kept = KeptCopies::keepFile(path.string(), damagedBytes, now);
        if (!kept) {
            logger().error("Not saving preferences {}: cannot keep its damaged file: {}", domainName,
                           kept.error().description);
            // `damage` and the bytes stay set, so the file is not overwritten and the next change
            // tries to keep the copy again.
            return;
        }
        logger().error("Kept the damaged preferences of {} as {}", domainName, kept->name);
        for (const auto& dropped : kept->dropped)
            logger().error("Removed {}, the oldest kept copy of the preferences of {}", dropped, domainName);
        // Reset only once the copy exists; later saves then go straight to the write and make no
        // second copy.
        damage = Damage::none;
        damagedBytes.clear();
    }
    auto written = plist::writeFile(path, PlistValue(values), PlistFormat::binary);
    if (!written) logger().error("Cannot save preferences {}: {}", domainName, written.error().description);
}

}  // namespace norvale::sim
