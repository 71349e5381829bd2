// The entry point. On this machine the program always runs against the simulated Mac: `-try` runs it in a
// terminal, `-snapshot` and `-render` draw its views to PNG files.

#include "Browsers/Favicons.h"
#include "Platform/Qt/QtImageDecoder.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/Log.h"
#include "Staged/SharedViewSnapshots.h"
#include "Staged/TryRun.h"
#include "Views/ViewKitSnapshots.h"

#include <QApplication>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

int runTry(int argc, char** argv, const std::vector<std::string>& arguments) {
    chooseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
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
    // Site icons arrive as outside bytes; only the Qt side may decode them.
    Favicons::shared().setDecoder(&QtImageDecoder::decode);
    mac->desktop().setJournalEcho(printDesktopLine);
    for (const auto& browser : mac->browsers()) browser->setJournalEcho(printDesktopLine);
    mac->desktop().setTerminateHandler([] { QMetaObject::invokeMethod(qApp, [] { QApplication::quit(); }, Qt::QueuedConnection); });

    TryRun run;
    spawn(run.start());

    // The person's lines arrive on a thread of their own and are handed to the loop one at a time.
    std::thread([&loop, &run] {
        std::string line;
        while (std::getline(std::cin, line)) loop.post([&run, line] { run.typed(line); });
        loop.post([&run] { run.inputEnded(); });
    }).detach();

    int status = application.exec();
    // The input thread may still hold the loop; the process ends here without unwinding it.
    std::fflush(stdout);
    std::_Exit(status);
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
