// One keystroke in the panel: the query changes, the rows are dropped, and the next reader of the rows
// builds the sections again with their highlights, over 1,000, 10,000 and 100,000 open tabs. The search
// index is built before timing starts, as it is once the panel has been opened over the same tabs; typing
// must reuse it. The query grows and shrinks through the prefixes of one word, so every iteration is a
// real change.
//
// The tabs come from a fixed seed, so runs compare with each other.

#include "Browsers/BrowserDetection.h"
#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/InstalledApps.h"
#include "Model/PinStore.h"
#include "Model/ProfileAccess.h"
#include "Model/SavedWindowStore.h"
#include "Model/TabStore.h"
#include "Panel/Measure.h"
#include "Panel/PanelModel.h"
#include "Platform/Sim/SimMac.h"
#include "Platform/Sim/SimServices.h"
#include "Runtime/TestLoop.h"
#include "System/CheckRun.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace norvale {
namespace {

// Times a query change and the read after it on a panel model whose stores are real objects fed by
// made-up tabs. makeTabs builds the list, ListedSource hands it to TabStore as a browser's answer,
// and Panel ties the simulated platform, the stores and the model together in its constructor. The
// order there matters: the platform is installed before the stores are made, and the refresh runs
// to its end before the model is built. The benchmark then alternates setQuery, which changes the
// query, with selected, which reads the rows.
constexpr std::array<std::string_view, 16> kWords{"cache",  "render", "window", "review",  "release", "deploy",
                                                  "thread", "parser", "socket", "profile", "search",  "budget",
                                                  "Straße", "Café",   "東京",   "Новости"};
constexpr std::array<std::string_view, 6> kHosts{"github.com", "stackoverflow.com", "docs.google.com",
                                                 "www.youtube.com", "developer.mozilla.org", "de.wikipedia.org"};

// The engine is seeded anew in each call, so equal counts give equal lists. Tabs fall into windows
// of twelve, numbered from 1, with the first tab of each one active: serial 24 is tab 1 of window
// 3 and active, serial 25 is tab 2 of window 3 and not. With 1,000 tabs the last window is number
// 84 and holds four.
std::vector<BrowserTab> makeTabs(const BrowserKind& browser, int count) {
    std::mt19937 random(20261227);
    // Draws from the same engine as the host below, five draws a tab. Adding or removing a draw
    // changes the tabs that follow, and with them the figures to compare.
    auto word = [&] { return kWords[random() % kWords.size()]; };
    std::vector<BrowserTab> tabs;
    tabs.reserve(static_cast<std::size_t>(count));
    for (int serial = 0; serial < count; ++serial) {
        std::string_view host = kHosts[random() % kHosts.size()];
        tabs.push_back(BrowserTab{.browser = browser,
                                  .windowID = serial / 12 + 1,
                                  .tabID = std::to_string(serial),
                                  .index = serial % 12 + 1,
                                  .title = fmt::format("{} {} {} #{}", word(), word(), word(), serial),
                                  .url = fmt::format("https://{}/{}/{}", host, word(), serial),
                                  .isActiveInWindow = serial % 12 == 0,
                                  .windowOrder = serial / 12 + 1});
    }
    return tabs;
}

// A browser that lists the same tabs at every read.
class ListedSource : public BrowserSource {
public:
    ListedSource(BrowserKind kind, std::vector<BrowserTab> tabs) : ownKind(std::move(kind)), listed(std::move(tabs)) {}

    const BrowserKind& kind() const override { return ownKind; }
    Capabilities capabilities() const override { return {}; }
    std::vector<Profile> profiles() override { return {}; }
    // The list is a member, so co_return copies it and leaves it whole for the next read.
    Task<Result<std::vector<BrowserTab>>> tabs() override { co_return listed; }
    // Succeeds with an empty optional: there is no front tab, which is a different answer from a
    // failed read.
    Task<Result<std::optional<BrowserTab>>> frontTab() override { co_return std::optional<BrowserTab>{}; }
    Task<Result<void>> activate(BrowserTab) override { co_return refused(); }
    Task<Result<void>> raise(std::int64_t, ScriptRunner::Context) override { co_return refused(); }
    Task<Result<void>> close(BrowserTab) override { co_return refused(); }
    Task<Result<void>> open(std::string, std::optional<Profile>) override { co_return refused(); }
    Task<Result<void>> closeWindow(std::int64_t) override { co_return refused(); }
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string>, std::optional<Profile>, std::int64_t,
                                                         std::optional<Rect>, std::optional<std::string>) override {
        co_return refused();
    }
    std::optional<Rect> lastFrame(std::int64_t) const override { return std::nullopt; }

private:
    // Returns the bare error, which converts to a Result of whatever value type, so the same
    // helper serves the void actions and openWindow.
    static std::unexpected<SourceFailure> refused() {
        return std::unexpected(SourceFailure(ScriptRunner::Failure{.number = -1, .message = "only lists"}));
    }

    BrowserKind ownKind;
    std::vector<BrowserTab> listed;
};

// A simulated Mac with one running browser of `count` tabs, the stores over it, and the panel model.
struct Panel {
    // The directory's name holds the process number and the tab count, so two runs at once, or two
    // sizes in one run, don't share files.
    explicit Panel(int count)
        : home(std::filesystem::temp_directory_path() / fmt::format("norvale-bench-panel-{}-{}", ::getpid(), count)),
          mac(home), platform(mac) {
        sim::SimDesktop::Bundle bundle{.path = "/Applications/Google Chrome.app"};
        bundle.info.identifier = "com.google.Chrome";
        bundle.info.name = "Google Chrome";
        bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
        mac.desktop().addBundle(bundle);
        mac.desktop().addApp(sim::SimDesktop::App{
            .bundleIdentifier = "com.google.Chrome", .name = "Google Chrome", .bundlePath = bundle.path});
        // The count is captured by value because the store may call this factory after the
        // constructor's parameter is gone. A call builds a complete new list for the kind it is
        // given.
        store = std::make_unique<TabStore>(
            registry, detection, permissions,
            [count](const BrowserKind& kind) { return std::make_shared<ListedSource>(kind, makeTabs(kind, count)); },
            accounts, closedTabs);
        // A constructor can't await the task, so it is spawned and the loop is run until nothing
        // is left to do. The objects made below then start from a store that has been read.
        spawn(store->refresh());
        loop.runUntilIdle();
        history = std::make_unique<BackHistory>(*store, registry);
        // The links capture this Panel's address, so it must stay where it was made. The
        // unique_ptr members rule out copying, and the declared destructor keeps the compiler from
        // adding a move.
        profileAccess = std::make_unique<ProfileAccess>(
            UserDefaults::app(), mac.services().bookmarks(), mac.services().openPanel(), platform::application(),
            ProfileAccess::TabStoreLink{.source = [this](const BrowserKind& kind) { return store->source(kind); },
                                        .sources = [this] { return store->sources(); },
                                        .runningSources = [this] { return store->runningSources(); },
                                        .refresh = [this] { return store->refresh(); }});
        model = PanelModel::make(PanelModel::Stores{.store = *store,
                                                    .pins = pins,
                                                    .closed = closedTabs,
                                                    .saved = saved,
                                                    .apps = apps,
                                                    .history = *history,
                                                    .installed = installed,
                                                    .profileAccess = *profileAccess,
                                                    .favicons = favicons,
                                                    .measure = measure,
                                                    .workspace = platform::workspace(),
                                                    .application = platform::application(),
                                                    .pasteboard = platform::pasteboard()});
    }
    // Work still queued runs while the model and stores exist, and the model is released before
    // the members are destroyed. The error_code form of remove_all reports a failure instead of
    // throwing, which in a destructor would end the process.
    ~Panel() {
        loop.runUntilIdle();
        model.reset();
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }

    // The stores below read the platform as they are made.
    struct Installed {
        // Installing inside a constructor makes it a step of member initialization, so it happens
        // at the place where the member is declared.
        explicit Installed(sim::SimMac& mac) { mac.install(); }
    };

    // Members are made in the order of declaration, whatever the initializer list says, and
    // destroyed in reverse. Moving one can break another: mac needs home, apps needs detection and
    // pins. The loop comes first and so outlives the rest.
    TestLoop loop;
    std::filesystem::path home;
    sim::SimMac mac;
    Installed platform;
    BrowserRegistry registry;
    BrowserDetection detection{registry};
    Permissions permissions{registry, CheckRun::picturesAllowed};
    GoogleAccountBook accounts;
    ClosedTabStore closedTabs{UserDefaults::app()};
    // Held by pointer because it is made in the constructor's body, after the browser has been
    // added to the simulated desktop.
    std::unique_ptr<TabStore> store;
    PinStore pins{UserDefaults::app()};
    SavedWindowStore saved{(home / "saved-windows.json").string()};
    AppWindowStore apps{detection, pins};
    InstalledApps installed{[](const std::vector<std::string>&, const std::optional<std::string>&) {
        return std::vector<InstalledApp>{};
    }};
    Favicons favicons{[](std::span<const std::uint8_t>) -> std::optional<Image> { return std::nullopt; }};
    Measure measure{false};
    // Declared after the store they are built on, so these are destroyed before it.
    std::unique_ptr<BackHistory> history;
    std::unique_ptr<ProfileAccess> profileAccess;
    std::shared_ptr<PanelModel> model;
};

void BM_PanelKeystroke(benchmark::State& state) {
    // Built outside the timed loop, so its cost stays out of the result. The library may call this
    // function several times to settle the number of iterations, and each call makes a new panel.
    Panel panel(static_cast<int>(state.range(0)));
    PanelModel& model = *panel.model;
    // The prefixes of "review", up and down again.
    const std::array<std::string_view, 10> typed{"r", "re", "rev", "revi", "revie", "review", "revie", "revi", "rev", "re"};
    // A first query and read, untimed, so that work done once falls before the loop. "x" is not
    // among the typed prefixes, so the first timed query is a change too.
    model.setQuery("x");
    model.selected();
    std::size_t next = 0;
    for (auto _ : state) {
        model.setQuery(std::string(typed[next]));
        // After the last entry, "re", the index wraps to "r", so the step between rounds also
        // changes the query.
        next = (next + 1) % typed.size();
        // Reading the selection is what makes the rows get built; with setQuery alone the loop
        // would leave that work out.
        benchmark::DoNotOptimize(model.selected());
    }
    // Taken from the store rather than from the argument, so the output shows how many tabs the
    // refresh delivered.
    state.counters["tabs"] = static_cast<double>(panel.store->tabs().size());
}
BENCHMARK(BM_PanelKeystroke)->ArgName("tabs")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norvale
