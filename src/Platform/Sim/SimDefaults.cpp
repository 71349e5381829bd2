/*
 * Hands out preference domains by name, making each one on first request and keeping it in a map
 * afterwards. The constructor opens the program's own domain at once. Later requests end in
 * `open`, which checks the name and then finds or makes the domain under the mutex; `suite` first
 * applies refusals of its own.
 */
#include "Platform/Sim/SimDefaults.h"

#include "Runtime/Log.h"

#include <fmt/format.h>

namespace norvale::sim {

namespace {

constexpr std::string_view kGlobalDomain = "NSGlobalDomain";

// A domain name becomes a file name, so it must be one plain path component.
bool isPlainName(std::string_view name) {
    // The length is counted in bytes: 200 plus the six of ".plist" stays under the usual 255 for a
    // file name.
    if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

SimDefaults::SimDefaults(std::filesystem::path home) : preferences(std::move(home) / "Library" / "Preferences") {
    // The result is dereferenced unchecked, so `kBundleIdentifier` must pass `isPlainName`, the
    // one test on which `open` returns an error.
    own = *open(kBundleIdentifier);
}

std::filesystem::path SimDefaults::fileOf(std::string_view domainName) const {
    return preferences / fmt::format("{}.plist", domainName);
}

DefaultsDomain& SimDefaults::standard() { return *own; }

std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> SimDefaults::suite(std::string_view name) {
    // As on the Mac, a suite cannot be the program's own domain or the global one.
    if (name == kBundleIdentifier || name == kGlobalDomain)
        return std::unexpected(DefaultsError{fmt::format("“{}” can’t be opened as a suite.", name)});
    {
        std::lock_guard lock(mutex);
        if (refused.contains(name))
            return std::unexpected(DefaultsError{fmt::format("The suite “{}” couldn’t be opened.", name)});
    }
    // `open` locks the same non-recursive mutex, so the lock above has to end with its block.
    return open(name);
}

std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> SimDefaults::domain(std::string_view name) {
    return open(name);
}

void SimDefaults::refuseSuite(std::string name) {
    std::lock_guard lock(mutex);
    // A refusal affects later calls of `suite` only; `domain` does not look at this set, and
    // objects already handed out keep working.
    refused.insert(std::move(name));
}

std::expected<std::shared_ptr<SimDefaultsDomain>, DefaultsError> SimDefaults::open(std::string_view name) {
    if (!isPlainName(name))
        return std::unexpected(DefaultsError{fmt::format("“{}” is not a preferences domain name.", name)});
    // Lookup and insertion share one lock, or two threads asking for a new name could each make an
    // object over the same file.
    std::lock_guard lock(mutex);
    auto found = domains.find(name);
    if (found != domains.end()) return found->second;
    auto made = std::make_shared<SimDefaultsDomain>(std::string(name), fileOf(name));
    domains.emplace(std::string(name), made);
    return made;
}

}  // namespace norvale::sim
