/*
 * Runs background jobs on real threads while the loop thread decides which goes next. submit
 * queues a job in its key's lane, next grants the turn to the job with the lowest order, and the
 * job's worker hands the turn back when the body ends or parks. The background mutex guards this
 * state; turnEnded signals the loop, and a worker's go signals its thread. wake lines a parked job
 * up for another turn, or frees it to run without one. finish empties the lanes before joining the
 * workers.
 */
#include "Runtime/LockStepBackground.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace norvale {

namespace detail {

struct StepWorker {
    LockStepBackground* owner = nullptr;
    StepLane* lane = nullptr;
    ParkedJob* job = nullptr;
    bool stop = false;
    std::condition_variable go;
    std::thread thread;
};

struct StepLane {
    const void* key = nullptr;
    const BackgroundQueue* queue = nullptr;
    std::deque<std::unique_ptr<ParkedJob>> queued;
    int occupied = 0;  // jobs started and not ended: running, parked or woken
    std::vector<std::unique_ptr<StepWorker>> workers;
};

}  // namespace detail

namespace {
// Set by each worker thread to itself and null on any other thread, which is how park and drain
// tell who is calling.
thread_local detail::StepWorker* currentWorker = nullptr;
}

LockStepBackground::LockStepBackground(std::function<double()> clock) : clock(std::move(clock)) {}

LockStepBackground::~LockStepBackground() { finish(); }

void LockStepBackground::submit(const void* key, const BackgroundQueue& queue, Job body) {
    std::lock_guard lock(detail::backgroundMutex());
    // Joined already: the loop that would take the result is going.
    if (finished) return;
    // The first submit for a key fixes the lane's queue. The lane keeps its address and reads
    // width and label later, so the queue must outlive that use.
    auto found = std::find_if(lanes.begin(), lanes.end(), [key](const auto& lane) { return lane->key == key; });
    if (found == lanes.end()) {
        auto lane = std::make_unique<Lane>();
        lane->key = key;
        lane->queue = &queue;
        found = lanes.insert(lanes.end(), std::move(lane));
    }
    auto job = std::make_unique<ParkedJob>();
    job->body = std::move(body);
    job->lane = found->get();
    job->order = ++sequence;
    (*found)->queued.push_back(std::move(job));
}

LockStepBackground::ParkedJob* LockStepBackground::pick() {
    ParkedJob* chosen = nullptr;
    for (ParkedJob* job : woken) {
        if (!chosen || job->order < chosen->order) chosen = job;
    }
    for (auto& lane : lanes) {
        // A parked job still counts as occupied, so in a lane of width 1 the jobs behind it wait
        // until it ends. A width of 0 or less counts as 1.
        if (lane->queued.empty() || lane->occupied >= std::max(1, lane->queue->width)) continue;
        ParkedJob* head = lane->queued.front().get();
        if (!chosen || head->order < chosen->order) chosen = head;
    }
    return chosen;
}

void LockStepBackground::grant(ParkedJob& job) {
    if (job.state == ParkedJob::State::queued) {
        Lane& lane = *job.lane;
        // Ownership moves to started before the pop, so the pointer stays good until work erases
        // the job. pick offers only the head of a lane, so the front is this job.
        started.push_back(std::move(lane.queued.front()));
        lane.queued.pop_front();
        ++lane.occupied;
        auto idle = std::find_if(lane.workers.begin(), lane.workers.end(), [](const auto& worker) { return !worker->job; });
        Worker* worker;
        if (idle != lane.workers.end()) {
            worker = idle->get();
        } else {
            auto made = std::make_unique<Worker>();
            made->owner = this;
            made->lane = &lane;
            worker = made.get();
            lane.workers.push_back(std::move(made));
            // The caller holds the background mutex, so the new thread can't look at its job
            // before the lines below have set it.
            worker->thread = std::thread([this, worker] { work(*worker); });
            // Thread names are at most 15 bytes on Linux; the label is for debuggers only.
            pthread_setname_np(worker->thread.native_handle(), std::string(lane.queue->label.substr(0, 15)).c_str());
        }
        worker->job = &job;
        job.worker = worker;
    } else {
        std::erase(woken, &job);
    }
    job.state = ParkedJob::State::running;
    turn = &job;
    job.worker->go.notify_all();
}

bool LockStepBackground::waitForTurn(std::unique_lock<std::mutex>& lock, double realLimit) {
    return turnEnded.wait_for(lock, std::chrono::duration<double>(realLimit), [this] { return turn == nullptr; });
}

LockStepBackground::Turn LockStepBackground::next(double realLimit) {
    std::unique_lock lock(detail::backgroundMutex());
    if (turn) return waitForTurn(lock, realLimit) ? Turn::taken : Turn::stuck;
    ParkedJob* job = pick();
    if (!job) return Turn::none;
    grant(*job);
    return waitForTurn(lock, realLimit) ? Turn::taken : Turn::stuck;
}

void LockStepBackground::work(Worker& worker) {
    currentWorker = &worker;
    std::unique_lock lock(detail::backgroundMutex());
    while (true) {
        worker.go.wait(lock, [&] { return worker.stop || (worker.job && worker.job->state != ParkedJob::State::queued); });
        if (!worker.job) return;
        ParkedJob* job = worker.job;
        Job body = std::move(job->body);
        // The body runs unlocked, because a submit from inside it takes the same mutex.
        lock.unlock();
        body();
        // What the job captured goes before the turn is handed back.
        body = nullptr;
        lock.lock();
        --job->lane->occupied;
        worker.job = nullptr;
        // A job freed by wake runs without the turn, which another job may hold by now, so only
        // its own is cleared.
        if (turn == job) turn = nullptr;
        // This destroys the job, so nothing may touch it afterwards.
        std::erase_if(started, [job](const auto& kept) { return kept.get() == job; });
        turnEnded.notify_all();
    }
}

std::optional<bool> LockStepBackground::park(Hold* hold, std::optional<double> limit, std::unique_lock<std::mutex>& lock) {
    Worker* worker = currentWorker;
    if (!worker || !worker->job) return std::nullopt;
    return worker->owner->parkHere(*worker, hold, limit, lock);
}

bool LockStepBackground::parkHere(Worker& worker, Hold* hold, std::optional<double> limit,
                                  std::unique_lock<std::mutex>& lock) {
    ParkedJob& job = *worker.job;
    // While the loop ends, nothing waits any more: every wait ends as at its time-out.
    if (finishing) return false;
    // Without a hold or a limit, only drain or finish would wake the job, so it doesn't park at
    // all.
    if (!hold && !limit) return false;
    job.state = ParkedJob::State::parked;
    job.hold = hold;
    job.released = false;
    job.deadline = limit ? std::optional(clock() + *limit) : std::nullopt;
    if (hold) hold->parked.push_back(&job);
    if (turn == &job) turn = nullptr;
    turnEnded.notify_all();
    worker.go.wait(lock, [&] { return job.state == ParkedJob::State::running || job.state == ParkedJob::State::free; });
    return job.released;
}

void LockStepBackground::wake(ParkedJob& job, bool released, bool free) {
    if (job.hold) std::erase(job.hold->parked, &job);
    job.hold = nullptr;
    job.deadline.reset();
    job.released = released;
    if (free) {
        job.state = ParkedJob::State::free;
        job.worker->go.notify_all();
        return;
    }
    job.state = ParkedJob::State::woken;
    // A fresh number puts the job behind those that could already go on: with sequence at 9 it
    // gets 10 and runs after a lane head submitted as 8.
    job.order = ++sequence;
    woken.push_back(&job);
}

void LockStepBackground::wakeParked(Hold& hold, bool released, bool free) {
    // wake erases each job from hold.parked, so the loop walks a copy.
    auto parked = hold.parked;
    for (ParkedJob* job : parked) job->worker->owner->wake(*job, released, free);
}

std::optional<double> LockStepBackground::nextDeadline() const {
    std::lock_guard lock(detail::backgroundMutex());
    std::optional<double> earliest;
    for (const auto& job : started) {
        if (job->state != ParkedJob::State::parked || !job->deadline) continue;
        if (!earliest || *job->deadline < *earliest) earliest = job->deadline;
    }
    return earliest;
}

void LockStepBackground::reachDeadlines(double now) {
    std::lock_guard lock(detail::backgroundMutex());
    std::vector<ParkedJob*> due;
    for (const auto& job : started) {
        if (job->state == ParkedJob::State::parked && job->deadline && *job->deadline <= now) due.push_back(job.get());
    }
    // Those due at one instant go on in the order they parked.
    std::stable_sort(due.begin(), due.end(), [](const ParkedJob* a, const ParkedJob* b) { return *a->deadline < *b->deadline; });
    // wake clears the deadline the sort compares, so waking waits until the order is settled. With
    // limits at 12 and 10 and now at 12, the job due at 10 gets the lower order and goes first.
    for (ParkedJob* job : due) wake(*job, false, false);
}

std::string LockStepBackground::holder() const {
    std::lock_guard lock(detail::backgroundMutex());
    return turn ? std::string(turn->lane->queue->label) : std::string();
}

bool LockStepBackground::laneBusy(const Lane& lane) const { return !lane.queued.empty() || lane.occupied > 0; }

void LockStepBackground::drain(const void* key) {
    // A job that drops a queue of its own cannot wait here for the turn it holds.
    if (currentWorker) return;
    while (true) {
        {
            std::unique_lock lock(detail::backgroundMutex());
            auto lane = std::find_if(lanes.begin(), lanes.end(), [key](const auto& kept) { return kept->key == key; });
            if (lane == lanes.end() || !laneBusy(**lane)) return;
            for (const auto& job : started) {
                // Repeated on each pass, since a job may park again after its next turn.
                if (job->lane == lane->get() && job->state == ParkedJob::State::parked) wake(*job, false, false);
            }
            if (!pick() && !turn) {
                // Only a job freed by a closing hold is left: it ends on its own.
                turnEnded.wait_for(lock, std::chrono::milliseconds(10));
                continue;
            }
        }
        // next takes the mutex itself, so the block above has let it go. The turn may go to a job
        // of another lane if that one has the lower order.
        if (next(3600) == Turn::stuck) return;
    }
}

void LockStepBackground::finish() {
    {
        std::lock_guard lock(detail::backgroundMutex());
        if (finished) return;
        // From here parkHere refuses to wait, yet submit still accepts jobs until finished is set,
        // so what running jobs add is run too.
        finishing = true;
    }
    while (true) {
        {
            std::unique_lock lock(detail::backgroundMutex());
            for (const auto& job : started) {
                if (job->state == ParkedJob::State::parked) wake(*job, false, false);
            }
            bool busy = std::any_of(lanes.begin(), lanes.end(), [this](const auto& lane) { return laneBusy(*lane); });
            if (!busy) {
                // Set under the same lock as the busy check, so no submit can slip in between.
                finished = true;
                break;
            }
            if (!pick() && !turn) {
                // Only jobs freed by a closing hold are left: they end on their own.
                turnEnded.wait_for(lock, std::chrono::milliseconds(10));
                continue;
            }
        }
        next(3600);
    }
    std::unique_lock lock(detail::backgroundMutex());
    for (auto& lane : lanes) {
        for (auto& worker : lane->workers) {
            worker->stop = true;
            worker->go.notify_all();
        }
    }
    // Workers need the mutex to leave their wait, so joining while holding it would deadlock.
    lock.unlock();
    for (auto& lane : lanes) {
        for (auto& worker : lane->workers) worker->thread.join();
    }
}

}  // namespace norvale
