#include "Platform/Sim/SimDefaultsDomain.h"

#include "Foundation/PlistFile.h"
#include "Runtime/Log.h"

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
    values.insert_or_assign(std::string(key), std::move(value));
    save();
}

void SimDefaultsDomain::remove(std::string_view key) {
    std::lock_guard lock(mutex);
    auto found = values.find(key);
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
    load();
}

// A missing file is an empty domain. So is a damaged one or one whose root is not a dictionary, as the
// system treats it: the next change replaces it.
void SimDefaultsDomain::load() {
    values.clear();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return;
    auto read = plist::readFile(path);
    if (!read) {
        logger().error("Ignoring unreadable preferences {}: {}", path.string(), read.error().description);
        return;
    }
    if (auto* root = read->dictionary()) values = std::move(*root);
}

void SimDefaultsDomain::save() {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    auto written = plist::writeFile(path, PlistValue(values), PlistFormat::binary);
    if (!written) logger().error("Cannot save preferences {}: {}", domainName, written.error().description);
}

}  // namespace norvale::sim
