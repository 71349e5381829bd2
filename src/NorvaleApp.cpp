// The entry point. On this machine the program always runs against the simulated Mac: `-try` runs it in a
// terminal, `-snapshot` and `-render` draw its views to PNG files.

#include "Browsers/Favicons.h"
#include "Model/AppWindowStore.h"
#include "Model/BackHistory.h"
#include "Model/PinStore.h"
#include "Model/SavedWindowStore.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Panel/Views/ActionsMenuPanel.h"
#include "Panel/Views/SwitcherPanel.h"
#include "Panel/PanelModel.h"
#include "Platform/Qt/QtImageDecoder.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/Log.h"
#include "Staged/ActionsMenuSnapshots.h"
#include "Staged/PanelSnapshots.h"
#include "Staged/SettingsSnapshots.h"
#include "Staged/SharedViewSnapshots.h"
#include "Staged/TryRun.h"
#include "Support/DiagnosticReport.h"
#include "Switcher/Views/ChainIndicatorSnapshots.h"
#include "Switcher/Views/ChainIndicatorWindow.h"
#include "Switcher/Views/SwitcherPanels.h"
#include "Switcher/Views/SwitcherSnapshots.h"
#include "Switcher/WindowChain.h"
#include "Switcher/WindowSwitcher.h"
#include "Views/PlatformStyle.h"
#include "Views/Settings/SettingsOpener.h"
#include "Views/ViewKitSnapshots.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace norvale;

constexpr const char* kUsage =
    "usage: norvale -try [scene.json]\n"
    "       norvale -snapshot VIEW OUT.png [scene.json]\n"
    "       norvale -render DIR [scene.json]\n";

// Qt needs a display for real windows; a terminal without one still gets every behaviour offscreen.
void chooseOffscreenWithoutDisplay() {
    if (std::getenv("QT_QPA_PLATFORM")) return;
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

std::mutex outputMutex;
void printDesktopLine(const std::string& line) {
    std::lock_guard lock(outputMutex);
    std::printf("    [desktop] %s\n", line.c_str());
    std::fflush(stdout);
}

// The stores that follow live tabs are built over the tab store, so they are connected to it here.
void linkTabStoreFollowers() {
    TabStore::shared().connect(TabStore::Followers{.history = &BackHistory::shared(),
                                                   .savedWindows = &SavedWindowStore::shared(),
                                                   .pins = &PinStore::shared()});
}

// The chain orders the panel model's windows, and hears from both window stores when they change.
void linkWindowChain(const std::shared_ptr<PanelModel>& panel) {
    WindowChain::shared().connect(panel);
    WindowChain::shared().makePanel = &ChainIndicatorWindow::make;
    TabStore::shared().connectWindowChain([] { WindowChain::shared().windowsChanged(); });
    AppWindowStore::shared().connectWindowChain([] { WindowChain::shared().windowsChanged(); });
}

int runTry(int argc, char** argv, const std::vector<std::string>& arguments) {
    chooseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    PlatformStyle::install(application);
    QtMainLoop loop;

    std::unique_ptr<sim::SimMac> mac;
    if (arguments.size() > 1) {
        auto loaded = sim::SimMac::fromSceneFile(arguments[1]);
        if (!loaded) {
            std::fprintf(stderr, "norvale: %s\n", loaded.error().message.c_str());
            return 1;
        }
        mac = std::move(*loaded);
    } else {
        mac = std::make_unique<sim::SimMac>();
        if (auto loaded = mac->loadDefaultScene(); !loaded) {
            std::fprintf(stderr, "norvale: the built-in scene: %s\n", loaded.error().message.c_str());
            return 1;
        }
    }
    mac->install();
    DiagnosticReport::noteLaunch();
    // What the person types into the program's windows reaches its key monitors first, as on a Mac.
    QtKeyEvents keys([&mac](const Event& event) { return mac->desktop().typeInProgram(event); });
    // Site icons arrive as outside bytes; only the Qt side may decode them.
    Favicons::shared().setDecoder(&QtImageDecoder::decode);
    mac->desktop().setJournalEcho(printDesktopLine);
    for (const auto& browser : mac->browsers()) browser->setJournalEcho(printDesktopLine);
    linkTabStoreFollowers();
    AppWindowStore::shared().start();
    mac->desktop().setTerminateHandler([] { QMetaObject::invokeMethod(qApp, [] { QApplication::quit(); }, Qt::QueuedConnection); });

    // The panel's model reads the stores the followers were just linked to.
    // The search panel's window is a Qt panel; the controller that shows it knows only its interface.
    PanelController& panel = PanelController::shared();
    // The search view draws the panel model; its account strip's link opens the permission settings.
    panel.makePanel = [](Appearance) {
        return SwitcherPanel::makeSearchPanel(
            SwitcherPanel::sharedParts([] { SettingsOpener::open(SettingsSection::Case::permissions); }));
    };
    panel.makeMenu = [model = panel.model] { return ActionsMenuPanel::make(model); };
    WindowSwitcher::shared().makeWindows = &SwitcherPanels::make;
    linkWindowChain(panel.model);
    TryRun run(panel.model);
    spawn(run.start());

    // The person's lines are read on the loop as they arrive, so nothing is left blocked on the terminal
    // when the program ends.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count > 0) {
            pending.append(buffer, std::size_t(count));
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                loop.post([&run, line = pending.substr(0, end)] { run.typed(line); });
                pending.erase(0, end + 1);
            }
            return;
        }
        input.setEnabled(false);
        if (!pending.empty()) loop.post([&run, line = std::exchange(pending, {})] { run.typed(line); });
        loop.post([&run] { run.inputEnded(); });
    });

    int status = application.exec();
    // The queues finish what they were given while the simulated Mac still answers, and their threads
    // are joined, before anything they might reach goes.
    loop.background().finish();
    std::fflush(stdout);
    return status;
}

int runRender(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::filesystem::path folder = arguments[1];
    std::string scene = arguments.size() > 2 ? arguments[2] : std::string();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    int status = 0;
    for (const auto& name : SnapshotRegistry::shared().names()) {
        auto out = (folder / (name + ".png")).string();
        if (runSnapshot(name, out, scene) != 0) status = 1;
        else std::printf("%s\n", out.c_str());
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    registerViewKitSnapshots(SnapshotRegistry::shared());
    registerSharedViewSnapshots(SnapshotRegistry::shared());
    registerSettingsSnapshots(SnapshotRegistry::shared());
    registerChainIndicatorSnapshots(SnapshotRegistry::shared());
    registerActionsMenuSnapshots(SnapshotRegistry::shared());
    registerPanelSnapshots(SnapshotRegistry::shared());
    registerSwitcherSnapshots(SnapshotRegistry::shared());
    if (arguments.empty()) {
        std::fputs("Norvale runs here against a simulated Mac.\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& mode = arguments[0];
    if (mode.starts_with("-try")) return runTry(argc, argv, arguments);
    if (mode.starts_with("-snapshot")) {
        if (arguments.size() < 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return runSnapshot(arguments[1], arguments[2], arguments.size() > 3 ? arguments[3] : std::string());
    }
    if (mode.starts_with("-render")) return runRender(arguments);
    std::fputs(kUsage, stderr);
    return 2;
}
