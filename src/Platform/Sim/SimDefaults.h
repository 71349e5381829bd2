#pragma once

// The simulated Mac's user defaults: every domain a plist file under "<home>/Library/Preferences". One
// object per domain name is shared by everyone who opens it, so the program's own domain and a suite of
// the same file never disagree.

#include "Platform/Defaults.h"
#include "Platform/Sim/SimDefaultsDomain.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace norvale::sim {

class SimDefaults : public Defaults {
public:
    explicit SimDefaults(std::filesystem::path home);

    DefaultsDomain& standard() override;
    std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> suite(std::string_view name) override;
    std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> domain(std::string_view name) override;

    // The system will not open this suite (as when the process may not read it).
    void refuseSuite(std::string name);
    std::filesystem::path fileOf(std::string_view domainName) const;

private:
    std::expected<std::shared_ptr<SimDefaultsDomain>, DefaultsError> open(std::string_view name);

    std::filesystem::path preferences;
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<SimDefaultsDomain>, std::less<>> domains;
    std::set<std::string, std::less<>> refused;
    std::shared_ptr<SimDefaultsDomain> own;
};

}  // namespace norvale::sim
