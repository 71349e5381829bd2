#pragma once

// The simulated machine and the program's own bundle as the system describes them. Every value can be
// set by a test or a scene; the clock since boot is the main loop's, so virtual time moves it.

#include "Platform/SystemInfo.h"

#include <map>
#include <mutex>

namespace norvale::sim {

class SimSystemInfo : public SystemInfo {
public:
    struct Machine {
        std::string versionString = "Version 15.2 (Build 24C101)";
        OperatingSystemVersion version{15, 2, 0};
        std::map<std::string, std::string, std::less<>> sysctl{
            {"hw.model", "Mac15,6"}, {"machdep.cpu.brand_string", "Apple M3 Pro"}};
        int processors = 12;
        std::uint64_t memory = 36ull << 30;
        std::vector<std::string> arguments{"/Applications/Norvale.app/Contents/MacOS/Norvale"};
        int pid = 0;
        std::string bundlePath = "/Applications/Norvale.app";
        PlistValue::Dictionary bundleInfo;
        std::vector<std::string> localizations{"en"};
        std::vector<std::string> languages{"en-US"};
    };

    SimSystemInfo(std::filesystem::path home, int ownPid);

    std::string operatingSystemVersionString() const override;
    OperatingSystemVersion operatingSystemVersion() const override;
    std::optional<std::string> sysctlString(std::string_view name) const override;
    int processorCount() const override;
    std::uint64_t physicalMemory() const override;
    double systemUptime() const override;
    std::vector<std::string> launchArguments() const override;
    int processIdentifier() const override;
    std::filesystem::path homeDirectory() const override;
    std::string bundlePath() const override;
    PlistValue::Dictionary bundleInfo() const override;
    std::vector<std::string> preferredLocalizations() const override;
    std::vector<std::string> preferredLanguages() const override;

    Machine machine() const;
    // Changes the description: `change([](Machine& m) { m.arguments.push_back("-try"); })`.
    template <typename Change>
    void change(Change&& change) {
        std::lock_guard lock(mutex);
        std::forward<Change>(change)(state);
    }

    // The program's info list as a release build carries it.
    static PlistValue::Dictionary defaultBundleInfo();

private:
    std::filesystem::path home;
    mutable std::mutex mutex;
    Machine state;
};

}  // namespace norvale::sim
