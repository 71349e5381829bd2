#pragma once

// A simulated Mac on virtual time with the stores the diagnostic report reads, each built over this Mac,
// and helpers to place crash reports in its folders and to run a report to its end.

#include "Browsers/BrowserDetection.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Support/DiagnosticReport.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"

#include <sys/stat.h>

#include <fcntl.h>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

// A hand-made report of tests/fixtures/crash-reports.
inline std::string crashFixture(const std::string& name) {
    std::ifstream in(std::string(NORVALE_FIXTURES) + "/crash-reports/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReportFixture : public sim::DesktopFixture {
protected:
    ReportFixture() {
        // Log times are shown in the user's time zone: one hour east of UTC here.
        if (const char* zone = std::getenv("TZ")) savedZone = zone;
        setenv("TZ", "XYZ-1", 1);
        tzset();
    }
    ~ReportFixture() override {
        mac.scripting().releaseHungProbes();
        loop.runUntilIdle();
        if (savedZone) setenv("TZ", savedZone->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    // Runs a task on the loop to its end.
    template <typename T>
    T finish(Task<T> task) {
        auto result = share(std::move(task));
        loop.runUntilIdle();
        EXPECT_TRUE(result.isResolved());
        return result.isResolved() ? result.value() : T{};
    }

    // The report's lines, the state part and the tail as one list.
    std::vector<std::string> reportLines() {
        std::string text = finish(DiagnosticReport::text(sources()));
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        lines.push_back(text.substr(start));
        return lines;
    }

    DiagnosticReport::Sources sources() {
        return DiagnosticReport::Sources{permissions, profileAccess, hotkeys, detection, registry, pinStore};
    }

    DefaultsDomain& defaults() { return mac.services().defaults().standard(); }

    // Where a crash-report folder of this Mac stands on the disk.
    std::filesystem::path reportsFolder(std::string_view folder = "Library/Logs/DiagnosticReports") {
        auto path = home / folder;
        std::filesystem::create_directories(path);
        return path;
    }
    std::filesystem::path systemReportsFolder() {
        return reportsFolder(".root/Library/Logs/DiagnosticReports");
    }

    // Writes a report file modified `age` seconds before now.
    std::filesystem::path placeReport(const std::filesystem::path& folder, const std::string& name,
                                      const std::string& content, double age) {
        auto path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        setModified(path, loop.now() - age);
        return path;
    }
    void setModified(const std::filesystem::path& path, double date) {
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<std::time_t>(date);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    std::optional<std::string> savedZone;
    BrowserRegistry registry;
    bool captureAllowed = false;
    Permissions permissions{registry, [this] { return captureAllowed; }};
    ProfileAccess profileAccess{defaults(), mac.services().bookmarks(), mac.services().openPanel(),
                                *mac.platform().application, ProfileAccess::TabStoreLink{}};
    HotkeyCenter hotkeys{defaults(), *mac.platform().hotKeys};
    BrowserDetection detection{registry};
    PinStore pinStore{defaults()};
};

}  // namespace norvale
