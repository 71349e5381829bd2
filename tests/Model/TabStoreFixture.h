#pragma once

// A simulated Mac with browsers that run as the system lists them, the catalogue, detection and the
// permission tracker built for one test, and a tab store whose sources are scripted stand-ins: each one
// lists what the test gives it, and can be held back until the test lets it answer.

#include "Browsers/BrowserDetection.h"
#include "Tab/BrowserRegistry.h"
#include "Model/TabStore.h"
#include "Platform/DesktopFixture.h"
#include "System/CheckRun.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale::testing {

class ScriptedSource : public BrowserSource {
public:
    explicit ScriptedSource(BrowserKind kind) : ownKind(std::move(kind)) {}

    const BrowserKind& kind() const override { return ownKind; }
    Capabilities capabilities() const override { return {}; }
    std::vector<Profile> profiles() override { return listedProfiles; }
    Task<Result<std::vector<BrowserTab>>> tabs() override {
        ++reads;
        if (held) {
            Future<void> gate = *held;
            co_await gate;
        }
        co_return listing;
    }
    Task<Result<std::optional<BrowserTab>>> frontTab() override {
        ++frontQuestions;
        if (frontHeld) {
            Future<void> gate = *frontHeld;
            co_await gate;
        }
        co_return front;
    }
    Task<Result<void>> activate(BrowserTab) override { co_return refused(); }
    Task<Result<void>> raise(std::int64_t, ScriptRunner::Context) override { co_return refused(); }
    Task<Result<void>> close(BrowserTab) override { co_return refused(); }
    Task<Result<void>> open(std::string, std::optional<Profile>) override { co_return refused(); }
    Task<Result<void>> closeWindow(std::int64_t) override { co_return refused(); }
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string>, std::optional<Profile>, std::int64_t,
                                                         std::optional<Rect>, std::optional<std::string>) override {
        co_return std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -1, .message = "not scripted"}));
    }
    std::optional<Rect> lastFrame(std::int64_t) const override { return std::nullopt; }

    // A tab of this browser in window 1.
    BrowserTab tab(std::string tabID, std::string url) const {
        return BrowserTab{.browser = ownKind, .windowID = 1, .tabID = tabID, .index = 1, .title = tabID, .url = std::move(url)};
    }

    Result<std::vector<BrowserTab>> listing = std::vector<BrowserTab>{};
    std::vector<Profile> listedProfiles;
    Result<std::optional<BrowserTab>> front = std::optional<BrowserTab>{};
    // While set and unresolved, readings (or front-tab questions) wait for it.
    std::optional<Future<void>> held;
    std::optional<Future<void>> frontHeld;
    int reads = 0;
    int frontQuestions = 0;

private:
    static std::unexpected<SourceFailure> refused() {
        return std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -1, .message = "not scripted"}));
    }
    BrowserKind ownKind;
};

class TabStoreFixture : public sim::DesktopFixture {
protected:
    ~TabStoreFixture() override {
        // No probe or reading may outlive the stores it reports to.
        mac.scripting().releaseHungProbes();
        loop.runUntilIdle();
    }

    // Installs the browser as the system lists browsers (the list is kept for a minute, so ahead of the
    // first reading) and starts it; returns its pid.
    int run(const std::string& bundleID, const std::string& name) {
        install(bundleID, name);
        return start(bundleID, name);
    }
    void install(const std::string& bundleID, const std::string& name) {
        sim::SimDesktop::Bundle bundle{.path = "/Applications/" + name + ".app"};
        bundle.info.identifier = bundleID;
        bundle.info.name = name;
        bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
        desktop().addBundle(bundle);
    }
    int start(const std::string& bundleID, const std::string& name) {
        return desktop().addApp(sim::SimDesktop::App{
            .bundleIdentifier = bundleID, .name = name, .bundlePath = "/Applications/" + name + ".app"});
    }

    // The stand-in the store builds for a browser; a fixture that scripts more of the contract makes its own.
    virtual std::shared_ptr<ScriptedSource> makeScripted(const BrowserKind& kind) {
        return std::make_shared<ScriptedSource>(kind);
    }

    // The stand-in source the store built last for the browser; a failure of the test when there is none.
    ScriptedSource& scripted(const std::string& bundleID) {
        auto found = built.find(bundleID);
        if (found == built.end()) {
            ADD_FAILURE() << "no source built for " << bundleID;
            static ScriptedSource none{BrowserKind{}};
            return none;
        }
        return *found->second;
    }

    // Starts one refresh and leaves it running; `done` turns true when it ends.
    void startRefresh(bool& done) {
        spawn([](TabStore& store, bool& done) -> Task<void> {
            co_await store.refresh();
            done = true;
        }(store, done));
    }
    // Runs one refresh to its end.
    void refresh() {
        bool done = false;
        startRefresh(done);
        loop.runUntilIdle();
        ASSERT_TRUE(done);
    }

    std::vector<std::string> titles(const std::vector<BrowserTab>& tabs) const {
        std::vector<std::string> result;
        for (const auto& tab : tabs) result.push_back(tab.title);
        return result;
    }

    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions{registry, CheckRun::picturesAllowed};
    GoogleAccountBook accounts;
    ClosedTabStore closedTabs{UserDefaults::app()};
    std::map<std::string, std::shared_ptr<ScriptedSource>> built;
    TabStore store{registry, detection, permissions,
                   [this](const BrowserKind& kind) {
                       auto source = makeScripted(kind);
                       built[kind.bundleID] = source;
                       return std::shared_ptr<BrowserSource>(source);
                   },
                   accounts, closedTabs};
};

}  // namespace norvale::testing
