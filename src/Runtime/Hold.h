#pragma once

// Where a caller blocks on something outside: a hung app, a tool that doesn't end, a call that takes its
// time. The simulated Mac blocks its callers here. On the app's background threads, and on any thread that
// is no background job, a wait is a real wait. A job run by a `LockStepBackground` parks instead: it hands
// its turn back, and the test loop's virtual clock decides when a limit has passed, so a hang costs a test
// virtual time only.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace norvale {

namespace detail {
struct ParkedJob;
// Guards every hold and the lock-step executors' turns.
std::mutex& backgroundMutex();
}  // namespace detail

class Hold {
public:
    Hold() = default;
    // Ends every wait still blocked, as `close` does.
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // A mark to wait from: a release after it ends the wait, even one that comes before `wait` is called.
    std::uint64_t mark() const;
    // Blocks until a release after `since` (true), or until `limit` seconds have passed or the hold is
    // closed (false). Without a limit only a release or `close` ends it.
    bool wait(std::uint64_t since, std::optional<double> limit);
    // Ends every wait from an earlier mark.
    void release();
    // Ends every wait, now and later, with false; a parked job goes on at once, whoever has the turn.
    void close();

    // The calling job takes `seconds`: of virtual time on a lock-step loop, ended early by `release` or
    // `close`; none anywhere else.
    void take(double seconds);

private:
    friend class LockStepBackground;

    std::uint64_t generation = 0;
    bool closed = false;
    std::condition_variable changed;
    std::vector<detail::ParkedJob*> parked;
};

}  // namespace norvale
