// The running program's panel, offscreen: the whole program started over a simulated Mac (the built-in
// scene grown to 1,000, 3,000 and 10,000 tabs, RunningScenes.h), its panel opened by its shortcut, and
// keys typed into it as a person types them. Per key, from the key event to the end of the first frame
// the panel's window draws after it, and the main thread's processor time from the key until the loop
// has nothing left to do for it; once, from the panel's window coming on screen to the first frame that
// shows rows, and to the end of the program's first read of the browsers, which those rows wait for.
//
// Variants: an account per Gmail tab (so the accounts grow with the tabs), and five tabs with titles of
// 1 MB. Under callgrind (`--instr-atstart=no --trace-children=yes`) only the keys are measured, each from
// its event until the loop is idle. The program's shared services live for the process, so each scene runs in a child process of
// its own; the figures come back through a pipe. Medians over the keys typed.

#include "App/AppDelegate.h"
#include "App/ProcessLaunchSteps.h"
#include "App/ProcessShortcutTargets.h"
#include "Model/TabStore.h"
#include "Panel/PanelController.h"
#include "Panel/Views/SwitcherPanel.h"
#include "Panel/Views/SwitcherView.h"
#include "Platform/Qt/QtKeyEvents.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Sim/SimMac.h"
#include "RunningScenes.h"
#include "Staged/SceneDefaults.h"
#include "System/HotkeyCenter.h"
#include "System/UserDefaults.h"
#include "ViewKit/PlatformStyle.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScrollArea>
#include <QKeyEvent>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace norvale {
namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The application, telling each frame the panel's window has finished drawing.
class FrameWatch : public QApplication {
public:
    using QApplication::QApplication;

    std::function<void()> onFrame;
    QWindow* watched = nullptr;
    QWidget* watchedWidget = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        const auto type = event->type();
        const bool frame = (type == QEvent::UpdateRequest || type == QEvent::Expose) &&
                           ((watched && receiver == watched) || (watchedWidget && receiver == watchedWidget));
        const bool handled = QApplication::notify(receiver, event);
        if (frame && onFrame) onFrame();
        return handled;
    }
};

// What one scene's run measured.
struct Figures {
    double shownToRows = 0;
    double shownToRowsProcessor = 0;
    // From the window coming on screen to the end of the program's first read of the browsers; 0 when
    // the read had ended before.
    double shownToRead = 0;
    double keyToFrame = 0;
    double keyProcessor = 0;
    double keys = 0;
};

// Under callgrind, measures from here on (or no longer); nothing otherwise.
void profileKeys(bool on) {
#ifdef CALLGRIND_START_INSTRUMENTATION
    if (on) CALLGRIND_START_INSTRUMENTATION;
    else CALLGRIND_STOP_INSTRUMENTATION;
#else
    (void)on;
#endif
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Runs the events of the loop for `seconds`, or until `done` holds.
void pump(double seconds, const std::function<bool()>& done = {}) {
    const double until = wallSeconds() + seconds;
    while (wallSeconds() < until && !(done && done())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    }
}

// Runs the events of the loop until a pass finds nothing to do.
void drain() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    for (int passes = 0; passes < 1000; ++passes) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

Figures runScene(const bench::SceneShape& shape, int keyCount) {
    Figures figures;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto home = std::filesystem::temp_directory_path() / fmt::format("norvale-bench-running-{}", ::getpid());
    std::filesystem::remove_all(home);
    auto mac = std::make_unique<sim::SimMac>(home);
    if (!mac->loadScene(bench::scaledScene(shape))) return figures;
    mac->install();
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    auto* application = new FrameWatch(argc, argv);
    PlatformStyle::install(*application);
    QtMainLoop loop;
    QtKeyEvents keys([&mac](const Event& event) { return mac->desktop().typeInProgram(event); });

    SceneDefaults::apply(mac->scene(), UserDefaults::app());
    // The program's parts keep their windows until the process ends, as in the program.
    ProcessLaunchSteps& steps = *new ProcessLaunchSteps;
    ProcessShortcutTargets targets(steps);
    AppDelegate delegate(steps, targets, [&steps]() -> const HotkeyCenter::Bindings& { return steps.program().hotkeys.bindings(); });
    delegate.applicationDidFinishLaunching();

    // The panel by its shortcut, as soon as the program has started (as the staged run presses it); its
    // window is watched from the moment it exists.
    Program& program = steps.program();
    HotkeyCenter& hotkeys = program.hotkeys;
    for (const auto& [target, hotkey] : HotkeyCenter::registrations(hotkeys.bindings(), hotkeys.pinsEnabled())) {
        if (target != HotkeyCenter::Target::panel()) continue;
        mac->desktop().pressHotKey(hotkey.keyCode, HotkeyCenter::carbonModifiers(hotkey.modifiers));
        mac->desktop().releaseHotKey(hotkey.keyCode, HotkeyCenter::carbonModifiers(hotkey.modifiers));
    }
    auto panel = [&program] { return dynamic_cast<SwitcherPanel*>(program.panel.window()); };
    bool rowsDrawn = false;
    bool readBeforeShown = false;
    double shownAt = 0;
    double shownProcessor = 0;
    application->onFrame = [&] {
        SwitcherView* view = panel()->searchView();
        if (rowsDrawn || !view || view->rowViews().empty() || !view->list()->isVisible()) return;
        rowsDrawn = true;
        figures.shownToRows = wallSeconds() - shownAt;
        figures.shownToRowsProcessor = threadSeconds() - shownProcessor;
    };
    // Shown: the panel's window comes on screen.
    pump(10, [&] {
        if (!panel() || !panel()->isVisible()) return false;
        if (program.tabs.lastRefresh()) readBeforeShown = true;
        shownAt = wallSeconds();
        shownProcessor = threadSeconds();
        application->watched = panel()->windowHandle();
        application->watchedWidget = panel();
        return true;
    });
    if (!panel()) return figures;
    bool readBeforeRows = readBeforeShown;
    pump(30, [&] {
        if (!readBeforeRows && program.tabs.lastRefresh()) {
            readBeforeRows = true;
            figures.shownToRead = wallSeconds() - shownAt;
        }
        return rowsDrawn;
    });
    pump(60, [&program] { return program.tabs.lastRefresh().has_value(); });
    pump(1.0);

    // Keys: the word typed and taken back again, a letter at a time.
    const std::string word = "review";
    std::vector<double> toFrame, processor;
    for (int key = 0; key < keyCount; ++key) {
        const int step = key % int(2 * word.size());
        const bool typing = step < int(word.size());
        const QString text = typing ? QString(QChar(word[std::size_t(step)])) : QString();
        const int code = typing ? Qt::Key_A + (word[std::size_t(step)] - 'a') : Qt::Key_Backspace;
        QCoreApplication::processEvents();
        QWidget* receiver = QApplication::focusWidget();
        if (!receiver) receiver = panel();
        bool framed = false;
        double frameAt = 0;
        application->onFrame = [&] {
            if (framed) return;
            framed = true;
            frameAt = wallSeconds();
        };
        profileKeys(true);
        const double start = wallSeconds();
        const double startProcessor = threadSeconds();
        QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(receiver, &down);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(receiver, &up);
        pump(30, [&] { return framed; });
        drain();
        const double used = threadSeconds() - startProcessor;
        profileKeys(false);
        toFrame.push_back(frameAt - start);
        processor.push_back(used);
        // Between two keys, as a person types: the loop idles.
        pump(0.05);
    }
    figures.keyToFrame = median(toFrame);
    figures.keyProcessor = median(processor);
    figures.keys = double(toFrame.size());
    return figures;
}

// The scene's run in a child process: the figures, or none when it failed.
std::optional<Figures> runInChild(const bench::SceneShape& shape, int keyCount) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(pipeEnds[0]);
        Figures figures = runScene(shape, keyCount);
        [[maybe_unused]] auto written = write(pipeEnds[1], &figures, sizeof figures);
        close(pipeEnds[1]);
        std::fflush(nullptr);
        _exit(0);
    }
    close(pipeEnds[1]);
    Figures figures;
    std::size_t got = 0;
    while (got < sizeof figures) {
        const ssize_t count = read(pipeEnds[0], reinterpret_cast<char*>(&figures) + got, sizeof figures - got);
        if (count <= 0) break;
        got += std::size_t(count);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != sizeof figures || figures.keys == 0) return std::nullopt;
    return figures;
}

void report(benchmark::State& state, const bench::SceneShape& shape, int keyCount) {
    std::optional<Figures> figures;
    for (auto _ : state) {
        figures = runInChild(shape, keyCount);
        if (!figures) return state.SkipWithError("the program didn't run over the scene");
        state.SetIterationTime(figures->keyToFrame);
    }
    state.counters["tabs"] = shape.tabs;
    state.counters["key_frame_ms"] = figures->keyToFrame * 1e3;
    state.counters["key_cpu_ms"] = figures->keyProcessor * 1e3;
    state.counters["shown_rows_ms"] = figures->shownToRows * 1e3;
    state.counters["shown_rows_cpu_ms"] = figures->shownToRowsProcessor * 1e3;
    state.counters["shown_read_ms"] = figures->shownToRead * 1e3;
    state.counters["keys"] = figures->keys;
}

void BM_RunningPanelKeystroke(benchmark::State& state) {
    report(state, {.tabs = int(state.range(0))}, 24);
}
BENCHMARK(BM_RunningPanelKeystroke)->ArgName("tabs")->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RunningPanelKeystrokeAccountPerGmailTab(benchmark::State& state) {
    report(state, {.tabs = int(state.range(0)), .gmailAccounts = true}, 24);
}
BENCHMARK(BM_RunningPanelKeystrokeAccountPerGmailTab)->ArgName("tabs")->Arg(1000)->Arg(3000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RunningPanelKeystrokeHugeTitles(benchmark::State& state) {
    report(state, {.tabs = int(state.range(0)), .hugeTitles = 5}, 12);
}
BENCHMARK(BM_RunningPanelKeystrokeHugeTitles)->ArgName("tabs")->Arg(300)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace norvale
