#pragma once

// One user-defaults domain of the simulated Mac, kept as "<home>/Library/Preferences/<name>.plist" in the
// binary form the system writes. Every change is written through at once, so a new store over the same
// home (the program started again) reads what the last one wrote. Safe from any thread.

#include "Platform/Defaults.h"

#include <filesystem>
#include <mutex>

namespace norvale::sim {

class SimDefaultsDomain : public DefaultsDomain {
public:
    SimDefaultsDomain(std::string name, std::filesystem::path file);

    const std::string& name() const override { return domainName; }
    std::optional<PlistValue> value(std::string_view key) const override;
    void set(std::string_view key, PlistValue value) override;
    void remove(std::string_view key) override;
    PlistValue::Dictionary all() const override;
    void synchronize() override;

    const std::filesystem::path& file() const { return path; }

private:
    void load();
    void save();

    std::string domainName;
    std::filesystem::path path;
    mutable std::mutex mutex;
    PlistValue::Dictionary values;
};

}  // namespace norvale::sim
