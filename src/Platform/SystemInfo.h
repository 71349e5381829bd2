#pragma once

// What the program knows of the machine and of itself: the OS, the hardware, the clock since boot, how
// it was launched, and its own bundle's info list.

#include "Foundation/PlistValue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

struct OperatingSystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    bool operator==(const OperatingSystemVersion&) const = default;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // "Version 15.2 (Build 24C101)"
    virtual std::string operatingSystemVersionString() const = 0;
    virtual OperatingSystemVersion operatingSystemVersion() const = 0;
    // A text value of the system-control table ("hw.model", "machdep.cpu.brand_string"); nothing when
    // the name is unknown or its value is not text.
    virtual std::optional<std::string> sysctlString(std::string_view name) const = 0;
    virtual int processorCount() const = 0;
    virtual std::uint64_t physicalMemory() const = 0;
    // Seconds since boot, counting sleep.
    virtual double systemUptime() const = 0;
    // The process's arguments, the executable's path first.
    virtual std::vector<std::string> launchArguments() const = 0;
    virtual int processIdentifier() const = 0;
    virtual std::filesystem::path homeDirectory() const = 0;

    // The main bundle: its path ("/Applications/Norvale.app"), its info list, its localisations in the
    // order of preference, and the user's preferred languages ("en-GB").
    virtual std::string bundlePath() const = 0;
    virtual PlistValue::Dictionary bundleInfo() const = 0;
    virtual std::vector<std::string> preferredLocalizations() const = 0;
    virtual std::vector<std::string> preferredLanguages() const = 0;

    // The info-list value of `key` when it is a non-empty text.
    std::optional<std::string> infoText(std::string_view key) const;
    // "CFBundleIdentifier", empty when missing.
    std::string bundleIdentifier() const;
};

}  // namespace norvale
