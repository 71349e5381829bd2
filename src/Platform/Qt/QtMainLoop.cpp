#include "Platform/Qt/QtMainLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <tuple>

namespace norvale {

namespace {
int milliseconds(double seconds) {
    return int(std::clamp(std::ceil(seconds * 1000), 0.0, double(std::numeric_limits<int>::max())));
}
}  // namespace

QtMainLoop::QtMainLoop()
    : previous(MainLoop::isInstalled() ? &MainLoop::current() : nullptr),
      thread(QThread::currentThread()),
      context(std::make_unique<QObject>()) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context.get(),
                         [this] { aboutToBlock(); });
    MainLoop::install(this);
}

QtMainLoop::~QtMainLoop() {
    // The queues end first: their jobs may still post into the context. What they post then is dropped
    // with it, as are the jobs still queued there.
    threads.finish();
    context.reset();
    MainLoop::install(previous);
}

void QtMainLoop::post(Job job) {
    QMetaObject::invokeMethod(context.get(), [job = std::move(job)] { job(); }, Qt::QueuedConnection);
}

Timer QtMainLoop::after(double seconds, Job job) {
    auto state = std::make_shared<Timer::State>();
    auto* timer = new QTimer(context.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, job = std::move(job)] {
        timer->deleteLater();
        if (!state->active) return;
        state->active = false;
        job();
    });
    timer->start(milliseconds(seconds));
    return Timer(state);
}

std::optional<double> QtMainLoop::continuousStep(double due, double now) {
    // Within half a millisecond counts as due: the timer's own rounding is coarser than that.
    double left = due - now;
    if (left <= 0.0005) return std::nullopt;
    return std::min(left, kContinuousStep);
}

Timer QtMainLoop::afterContinuous(double seconds, Job job) {
    auto state = std::make_shared<Timer::State>();
    armContinuous(state, continuousUptime() + std::max(0.0, seconds), std::make_shared<Job>(std::move(job)));
    return Timer(state);
}

void QtMainLoop::armContinuous(std::shared_ptr<Timer::State> state, double due, std::shared_ptr<Job> job) {
    auto* timer = new QTimer(context.get());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, state, due, job] {
        timer->deleteLater();
        if (!state->active) return;
        if (continuousStep(due, continuousUptime())) {
            armContinuous(state, due, job);
            return;
        }
        state->active = false;
        (*job)();
    });
    timer->start(milliseconds(continuousStep(due, continuousUptime()).value_or(0)));
}

Timer QtMainLoop::every(double interval, double tolerance, Job job) {
    auto state = std::make_shared<Timer::State>();
    state->repeating = true;
    auto* timer = new QTimer(context.get());
    // Qt's coarse timers may move a firing by up to 5 % of the interval, which is the slack a tolerance
    // that large allows; a tighter tolerance needs the precise kind.
    timer->setTimerType(tolerance >= interval * 0.05 ? Qt::CoarseTimer : Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, job = std::move(job)] {
        if (!state->active) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        job();
    });
    timer->start(std::max(1, milliseconds(interval)));
    return Timer(state);
}

Timer QtMainLoop::beforeWaiting(Job job, bool repeating, int order) {
    auto state = std::make_shared<Timer::State>();
    state->repeating = repeating;
    waiters.push_back({order, sequence++, repeating, state, std::move(job)});
    return Timer(state);
}

void QtMainLoop::aboutToBlock() {
    // A job may spin a nested loop (a context menu), which blocks again; the outer pass finishes the list.
    if (runningWaiters) return;
    runningWaiters = true;
    // Depending on the dispatcher, Qt announces the wait before or after it delivers the work already
    // posted for this turn; delivering it here first gives the run loop's order in both cases: the turn's
    // work, then the observers, then the wait.
    QCoreApplication::sendPostedEvents();
    std::stable_sort(waiters.begin(), waiters.end(), [](const Waiter& a, const Waiter& b) {
        return std::tie(a.order, a.sequence) < std::tie(b.order, b.sequence);
    });
    // Jobs may add observers; those wait for the next turn.
    const std::size_t count = waiters.size();
    for (std::size_t index = 0; index < count && index < waiters.size(); ++index) {
        Waiter& waiter = waiters[index];
        if (!waiter.state->active) continue;
        if (!waiter.repeating) waiter.state->active = false;
        Job job = waiter.job;
        job();
    }
    std::erase_if(waiters, [](const Waiter& waiter) { return !waiter.state->active; });
    runningWaiters = false;
}

double QtMainLoop::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double QtMainLoop::uptime() const { return continuousUptime(); }

double QtMainLoop::continuousUptime() {
    timespec time{};
    clock_gettime(CLOCK_BOOTTIME, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

bool QtMainLoop::isLoopThread() const { return QThread::currentThread() == thread; }

Background& QtMainLoop::background() { return threads; }

}  // namespace norvale
