#pragma once

// One user-defaults domain of the simulated Mac, kept as "<home>/Library/Preferences/<name>.plist" in the
// binary form the system writes. Every change is written through at once, so a new store over the same
// home (the program started again) reads what the last one wrote. A file that is there but can't be used
// is never lost to the next change: one that doesn't decode is copied aside first (`KeptCopies`), one
// that can't be read at all is left as it is. Safe from any thread.

#include "Foundation/Files.h"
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
    // What the file was when last read.
    enum class Damage { none, undecodable, unreadable };

    void load();
    void save();

    std::string domainName;
    std::filesystem::path path;
    mutable std::mutex mutex;
    PlistValue::Dictionary values;
    Damage damage = Damage::none;
    files::Bytes damagedBytes;  // the file that didn't decode, until a copy of it is kept
};

}  // namespace norvale::sim
