// The entry point. On this machine the program always runs against the simulated Mac: `-try` starts it
// over a scene and takes steps from the terminal, `-snapshot` and `-render` draw its views to PNG files.

#include "Foundation/Process.h"
#include "Platform/Platform.h"
#include "Platform/Qt/QtAppearance.h"
#include "Platform/Qt/QtCoordinates.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Staged/ActionsMenuSnapshots.h"
#include "Staged/PanelSnapshots.h"
#include "Staged/SettingsSnapshots.h"
#include "Staged/SharedViewSnapshots.h"
#include "Staged/TryRun.h"
#include "Staged/WelcomeStage.h"
#include "Switcher/Views/ChainIndicatorSnapshots.h"
#include "Switcher/Views/SwitcherSnapshots.h"
#include "ViewKit/PlatformStyle.h"
#include "ViewKit/ViewKitSnapshots.h"

#include <QApplication>
#include <QSocketNotifier>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace norvale;

constexpr const char* kUsage =
    "usage: norvale -try [scene.json] [-pictures DIR] [-home DIR]\n"
    "       norvale -snapshot VIEW OUT.png [scene.json]\n"
    "       norvale -render DIR [scene.json]\n";

// Qt needs a display for real windows; a terminal without one still gets every behaviour offscreen.
// Answers whether the windows are offscreen.
bool chooseOffscreenWithoutDisplay() {
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM")) return std::string_view(chosen) == "offscreen";
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return false;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}

// Offscreen, Qt says at every fade and raise that its plugin can't do them; the run's terminal is for what
// the program and the desktop do, so those lines are left out and every other message goes on.
void quietOffscreenPlugin() {
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QLatin1String("This plugin does not support"))) return;
        if (previous) previous(type, context, message);
        else std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
}

// `-try [scene.json] [-pictures DIR] [-home DIR]`: the scene comes first when given. Pictures of the screen
// go into the folder named, or, without a display, into one of the run's own. The simulated Mac's home is
// the folder named, kept from run to run, or a fresh one that goes at the end of the run.
struct TryArguments {
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> pictures;
    std::optional<std::filesystem::path> home;
};

std::optional<TryArguments> tryArguments(const std::vector<std::string>& arguments) {
    TryArguments parsed;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "-pictures" || arguments[i] == "-home") {
            if (i + 1 == arguments.size()) return std::nullopt;
            (arguments[i] == "-home" ? parsed.home : parsed.pictures) = arguments[i + 1];
            ++i;
        } else if (!parsed.scene) {
            parsed.scene = arguments[i];
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

// Writes the offscreen platform's configuration for the screens and points Qt at it; the file to remove
// once the application has started, none when it could not be written (Qt's own screen then stands).
std::optional<std::filesystem::path> sizeOffscreen(const std::vector<Screen>& screens) {
    std::error_code error;
    auto file = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    file /= fmt::format("norvale-screens-{}.json", ::getpid());
    std::ofstream out(file);
    out << QtCoordinates::offscreenConfiguration(screens);
    out.close();
    if (!out) return std::nullopt;
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file.string()).c_str(), 1);
    return file;
}

// The run's own folder, readable by the user alone: the fresh home, Qt's runtime folder when the session
// has none, and the pictures when no folder is named. A drawing has one too, for the runtime folder.
std::optional<std::filesystem::path> makeRunFolder() {
    std::error_code error;
    auto base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "norvale-try-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

// Qt keeps its runtime files in the session's runtime folder and says so at start when there is none; the
// run then gives it one of its own.
std::optional<std::filesystem::path> runtimeFolder(const std::filesystem::path& run) {
    if (const char* session = std::getenv("XDG_RUNTIME_DIR"); session && *session) return std::nullopt;
    const auto folder = run / "runtime";
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    if (error) return std::nullopt;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    return folder;
}

int runTry(int& argc, char** argv, const std::vector<std::string>& arguments) {
    auto parsed = tryArguments(arguments);
    if (!parsed) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto run = makeRunFolder();
    if (!run) {
        std::fputs("norvale: no folder for the run can be made under the temporary folder\n", stderr);
        return 1;
    }
    const auto runtime = runtimeFolder(*run);
    const bool offscreen = chooseOffscreenWithoutDisplay();
    if (offscreen) quietOffscreenPlugin();

    // Each run starts from its scene on a Mac of its own, unless a home to keep is named.
    const std::filesystem::path home = parsed->home.value_or(*run / "home");
    auto cleanUp = [&] {
        std::error_code error;
        if (!parsed->home) std::filesystem::remove_all(home, error);
        if (runtime) std::filesystem::remove_all(*runtime, error);
        std::filesystem::remove(*run, error);
    };
    std::unique_ptr<sim::SimMac> mac;
    if (parsed->scene) {
        auto loaded = sim::SimMac::fromSceneFile(*parsed->scene, home);
        if (!loaded) {
            std::fprintf(stderr, "norvale: %s\n", loaded.error().message.c_str());
            cleanUp();
            return 1;
        }
        mac = std::move(*loaded);
    } else {
        mac = std::make_unique<sim::SimMac>(home);
        if (auto loaded = mac->loadDefaultScene(); !loaded) {
            std::fprintf(stderr, "norvale: the built-in scene: %s\n", loaded.error().message.c_str());
            cleanUp();
            return 1;
        }
    }
    // Offscreen, Qt's screens are the scene's; it reads them once, as its application starts.
    const std::optional<std::filesystem::path> screens = offscreen ? sizeOffscreen(mac->desktop().screens()) : std::nullopt;
    // The shared controllers keep their windows until the process ends, after this function has
    // returned, so the application they need stays as long: it is never destroyed.
    static QApplication* const kept = new QApplication(argc, argv);
    QApplication& application = *kept;
    if (screens) std::filesystem::remove(*screens);
    // A menu-bar program: only Quit ends it, never the closing of its last window.
    QApplication::setQuitOnLastWindowClosed(false);
    PlatformStyle::install(application);
    QtMainLoop loop;

    mac->install();
    QtAppearance::shared().follow(&platform::application());
    mac->desktop().setTerminateHandler(
        [] { QMetaObject::invokeMethod(qApp, [] { QApplication::quit(); }, Qt::QueuedConnection); });
    // What the person types into the program's windows reaches its key monitors first, as on a Mac.
    QtKeyEvents keys([&mac](const Event& event) { return mac->desktop().typeInProgram(event); });

    std::optional<std::filesystem::path> pictures = parsed->pictures;
    if (!pictures && offscreen) pictures = *run / "pictures";
    std::fputs(parsed->home ? fmt::format("The simulated Mac's home is {}, kept from run to run.\n", home.string()).c_str()
                            : fmt::format("The simulated Mac's home is {}, fresh from the scene; it goes when the run "
                                          "ends (-home DIR keeps one).\n",
                                          home.string())
                                  .c_str(),
               stdout);
    // The program's parts keep their windows until the process ends, so the run that holds them is never
    // destroyed either.
    TryRun& stagedRun = *new TryRun(*mac, pictures);
    spawn(stagedRun.start());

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
                loop.post([&stagedRun, line = pending.substr(0, end)] { stagedRun.typed(line); });
                pending.erase(0, end + 1);
            }
            return;
        }
        input.setEnabled(false);
        if (!pending.empty()) loop.post([&stagedRun, line = std::exchange(pending, {})] { stagedRun.typed(line); });
        loop.post([&stagedRun] { stagedRun.inputEnded(); });
    });

    int status = application.exec();
    // The queues finish what they were given while the simulated Mac still answers, and their threads
    // are joined, before anything they might reach goes.
    loop.background().finish();
    cleanUp();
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
    // Each view is drawn by a process of its own: a view over a simulated Mac of its own leaves the
    // process-wide stores bound to that Mac after it is gone, so the next view could not be drawn here.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::fprintf(stderr, "norvale: can't find the program itself: %s\n", error.message().c_str());
        return 1;
    }
    int status = 0;
    for (const auto& name : SnapshotRegistry::shared().names()) {
        auto out = (folder / (name + ".png")).string();
        ProcessRequest request{.executable = self.string(), .arguments = {"-snapshot", name, out}};
        if (!scene.empty()) request.arguments.push_back(scene);
        auto drawn = process::run(request);
        if (!drawn || !drawn->exited || drawn->status != 0) {
            std::fprintf(stderr, "norvale: %s was not drawn\n", name.c_str());
            status = 1;
        } else {
            std::printf("%s\n", out.c_str());
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    registerViewKitSnapshots(SnapshotRegistry::shared());
    registerSharedViewSnapshots(SnapshotRegistry::shared());
    registerChainIndicatorSnapshots(SnapshotRegistry::shared());
    registerSettingsSnapshots(SnapshotRegistry::shared());
    registerActionsMenuSnapshots(SnapshotRegistry::shared());
    registerPanelSnapshots(SnapshotRegistry::shared());
    registerSwitcherSnapshots(SnapshotRegistry::shared());
    registerStagedWelcomeSnapshots(SnapshotRegistry::shared());
    if (arguments.empty()) {
        std::fputs("Norvale runs here against a simulated Mac.\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& mode = arguments[0];
    if (mode.starts_with("-try")) {
        // Nothing is torn down at quit: the shared controllers keep their windows to the end, so the
        // process ends without running their destructors.
        const int status = runTry(argc, argv, arguments);
        std::fflush(nullptr);
        std::_Exit(status);
    }
    if (mode.starts_with("-snapshot")) {
        if (arguments.size() < 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        // Drawn offscreen, whatever display there is, with the controls in the program's own style, and a folder of its own for Qt's runtime files, when the session has none, and only for the drawing.
        const auto run = makeRunFolder();
        if (run) runtimeFolder(*run);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int status = 0;
        {
            QApplication application(argc, argv);
            PlatformStyle::install(application);
            status = runSnapshot(arguments[1], arguments[2], arguments.size() > 3 ? arguments[3] : std::string());
        }
        std::error_code error;
        if (run) std::filesystem::remove_all(*run, error);
        return status;
    }
    if (mode.starts_with("-render")) return runRender(arguments);
    std::fputs(kUsage, stderr);
    return 2;
}
