#pragma once

// The files a Firefox-family browser keeps in its data folder, in the formats the browser writes them:
// "profiles.ini" and "installs.ini" in the data folder, and in each profile folder the crash-recovery
// session "sessionstore-backups/recovery.jsonlz4" (the mozLz4 container: "mozLz40\0", the decoded size
// as a 32-bit little-endian number, then one raw LZ4 block holding the session JSON).
//
// The texts are built by pure functions so that tests can read them without a disk; `write…` put them in
// place the way the browser does, through a temporary file renamed over the old one, so that a reader
// never sees half a file.

#include "Platform/Geometry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace norvale::sim {

class FirefoxProfileFiles {
public:
    struct Profile {
        std::string name;
        // Relative to the data folder, as the browser makes it: "Profiles/<salt>.<name>".
        std::string path;
        bool isDefault = false;
    };

    // One page in a tab's history.
    struct Entry {
        std::string url;
        std::string title;
    };
    struct Tab {
        std::vector<Entry> entries;
        // 1-based position of the page shown in `entries`.
        int index = 1;
        bool hidden = false;
        // Milliseconds since 1970.
        double lastAccessed = 0;
    };
    struct Window {
        std::vector<Tab> tabs;
        // 1-based position of the selected tab.
        int selected = 1;
        bool isPrivate = false;
        // Top-left screen coordinates, as the browser stores them.
        Rect frame;
        // Stacking order: the larger, the nearer the front.
        int zIndex = 0;
    };

    // The folder name the browser gives a new profile: eight characters of [a-z0-9], a dot and the
    // name. The salt comes from the name, so a scene makes the same folders every run.
    static std::string profileFolderName(const std::string& name);
    // The install section name: 16 upper-case hex digits hashed from the application's path.
    static std::string installHash(const std::string& applicationPath);

    static std::string profilesIni(const std::vector<Profile>& profiles, const std::string& installHash);
    static std::string installsIni(const std::vector<Profile>& profiles, const std::string& installHash);

    // The session as the browser writes it. Private windows are kept out of it, as the browser never puts
    // private browsing on disk.
    static nlohmann::json sessionJson(const std::vector<Window>& windows, double startTime, double now);

    // The mozLz4 container around `data`.
    static std::vector<std::uint8_t> mozLz4(const std::string& data);

    // Each fails with the system's description when the disk refuses.
    static std::expected<void, std::string> writeProfiles(const std::filesystem::path& dataFolder,
                                                          const std::vector<Profile>& profiles,
                                                          const std::string& installHash);
    // Writes "recovery.jsonlz4", keeping the previous one as "recovery.baklz4" as the browser does.
    static std::expected<void, std::string> writeSession(const std::filesystem::path& profileFolder,
                                                         const nlohmann::json& session);
};

}  // namespace norvale::sim
