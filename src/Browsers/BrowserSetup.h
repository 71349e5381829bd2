#pragma once

// What each installed browser still needs from the user before the program can read it: the Automation
// permission for a browser driven by Apple events, and access to the profile folder for a browser whose
// profiles are read from files. A setup is a snapshot, built afresh whenever a screen asks for the list;
// it reads the permission states and the dictionaries through observation, so the screen that builds
// it is built again when either changes. Main thread only.

#include "Browsers/BrowserDetection.h"
#include "Browsers/BrowserSource.h"
#include "Tab/BrowserKind.h"
#include "Tab/BrowserRegistry.h"
#include "System/Permissions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class ProfileAccess;

struct BrowserSetup {
    // What `all` reads besides the permission tracker. The tab store keeps the sources; its
    // `source(for:)` comes in as a function, as it does for the profile-folder store.
    struct Readers {
        BrowserDetection& detection;
        BrowserRegistry& registry;
        std::function<std::shared_ptr<BrowserSource>(const BrowserKind&)> source;
    };

    // What the setup's buttons act on; the screen that shows the setups hands them in.
    struct Stores {
        Permissions& permissions;
        ProfileAccess& profileAccess;
    };

    // Long enough for a browser started in the background to be ready for the Automation question.
    static constexpr double kOpenWait = 2.5;

    BrowserDetection::Installed installed;
    BrowserKind kind;
    // The program knows how to read it: built in, or its scripting dictionary has been read.
    bool isKnown = false;
    bool isRunning = false;
    // Only for known browsers driven by Apple events.
    std::optional<Permissions::Automation> automation;
    // Its source keeps the profiles in a data folder that may have to be granted.
    bool folderNeeded = false;
    // That source can read its profiles file now.
    bool folderReads = false;

    const std::string& id() const { return installed.bundleID; }

    // Automation not yet allowed, or a folder that can't be read: the row offers its buttons instead of
    // "Ready", and the Permissions page lists the browser.
    bool needsAction() const;
    // The second line under the name, with the folder's buttons. A browser without Automation already
    // shows those buttons on its main line, so only one whose Automation is allowed gets the line.
    bool showsFolderLine() const;
    // The explanatory line under the browser's name.
    std::optional<std::string> line() const;

    // Starts the browser in the background, waits, then asks for Automation of it; returns at once. The
    // question is asked even when the browser could not be opened: the tracker keeps whatever it yields.
    void openAndAllow(Permissions& permissions) const;

    // One setup per installed browser, running ones first, then by name in the Finder's order.
    static std::vector<BrowserSetup> all(Permissions& permissions, const Readers& readers);

    // Decisions, apart from the stores they read.

    // The setup of one installed app, given the kind the catalogue has for it, whether it counts as
    // known, whether it runs and what the permission tracker stored for it.
    static BrowserSetup make(const BrowserDetection::Installed& installed, const std::optional<BrowserKind>& kind,
                             bool known, bool running, std::optional<Permissions::Automation> stored);
    // Running browsers first, then the installed names in the Finder's order; ties keep the input order.
    static void sort(std::vector<BrowserSetup>& setups);

    bool operator==(const BrowserSetup&) const = default;
};

}  // namespace norvale
