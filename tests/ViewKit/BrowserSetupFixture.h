#pragma once

// A simulated Mac with browsers installed as the system lists them, and the stores the browser setup
// reads and acts on, built for one test: the catalogue, detection, the permission tracker, the profile
// folders, and one source per browser as the tab store would keep them.

#include "Browsers/BrowserDetection.h"
#include "Browsers/BrowserSetup.h"
#include "Browsers/ChromiumSource.h"
#include "Browsers/FirefoxSource.h"
#include "Browsers/WindowsSource.h"
#include "Model/ProfileAccess.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimServices.h"
#include "System/CheckRun.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace norvale::testing {

inline Task<void> noRefresh() { co_return; }

class BrowserSetupFixture : public sim::DesktopFixture {
protected:
    BrowserSetupFixture() { desktop().activateSelf(true); }

    // The fixture's own sources stand for the tab store's.
    ProfileAccess::TabStoreLink link() {
        return ProfileAccess::TabStoreLink{
            .source = [this](const BrowserKind& kind) { return source(kind); },
            .sources = [this] {
                std::vector<std::shared_ptr<BrowserSource>> all;
                for (const auto& [id, kept] : sources) all.push_back(kept);
                return all;
            },
            .runningSources = [] { return std::vector<std::shared_ptr<BrowserSource>>{}; },
            .refresh = [] { return noRefresh(); },
        };
    }

    // An installed app that claims web links, as the system lists browsers.
    void install(const std::string& bundleID, const std::string& name) {
        sim::SimDesktop::Bundle bundle{.path = "/Applications/" + name + ".app"};
        bundle.info.identifier = bundleID;
        bundle.info.name = name;
        bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
        desktop().addBundle(bundle);
    }
    int run(const std::string& bundleID, const std::string& name) {
        return desktop().addApp(sim::SimDesktop::App{
            .bundleIdentifier = bundleID, .name = name, .bundlePath = "/Applications/" + name + ".app"});
    }
    void writeChromeLocalState() {
        auto file = home / "Library/Application Support/Google/Chrome/Local State";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"profile":{"info_cache":{}}})";
    }

    // The tab store's source for a kind: one per bundle identifier, its class by the family.
    std::shared_ptr<BrowserSource> source(const BrowserKind& kind) {
        auto& kept = sources[kind.bundleID];
        if (!kept) {
            switch (kind.family) {
            case BrowserKind::Family::chromium: kept = std::make_shared<ChromiumSource>(kind); break;
            case BrowserKind::Family::firefox: kept = std::make_shared<FirefoxSource>(kind); break;
            default: kept = std::make_shared<WindowsSource>(kind); break;
            }
        }
        return kept;
    }

    BrowserSetup::Readers readers() {
        return {detection, registry, [this](const BrowserKind& kind) { return source(kind); }};
    }
    BrowserSetup::Stores stores() { return {permissions, profileAccess}; }
    std::vector<BrowserSetup> all() { return BrowserSetup::all(permissions, readers()); }
    BrowserSetup setupOf(const std::string& bundleID) {
        for (auto& setup : all())
            if (setup.id() == bundleID) return setup;
        ADD_FAILURE() << "no setup for " << bundleID;
        return {};
    }

    BrowserKind kind(const std::string& bundleID) { return *registry.kind(bundleID); }
    sim::SimScripting& scripting() { return mac.scripting(); }

    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions{registry, CheckRun::picturesAllowed};
    ProfileAccess profileAccess{UserDefaults::app(), mac.services().bookmarks(), mac.services().openPanel(),
                                platform::application(), link()};
    std::map<std::string, std::shared_ptr<BrowserSource>> sources;
};

}  // namespace norvale::testing
